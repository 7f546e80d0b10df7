#include "os/known_folders.hpp"

#include <fstream>

namespace questry::os {
namespace {

struct BaseFolderRule {
  std::string_view variable;
  // Absent for a folder without a default under $HOME.
  std::optional<std::string_view> under_home;
};

BaseFolderRule rule(BaseFolder folder) {
  switch (folder) {
    case BaseFolder::LocalData:
    case BaseFolder::RoamingData:
    case BaseFolder::Fonts:
      return {"XDG_DATA_HOME", ".local/share"};
    case BaseFolder::Config:
      return {"XDG_CONFIG_HOME", ".config"};
    case BaseFolder::Cache:
      return {"XDG_CACHE_HOME", ".cache"};
    case BaseFolder::Home:
      return {"HOME", std::nullopt};
    case BaseFolder::Runtime:
      return {"XDG_RUNTIME_DIR", std::nullopt};
    case BaseFolder::Temp:
      return {"TMPDIR", std::nullopt};
    case BaseFolder::Executables:
      return {"XDG_BIN_HOME", ".local/bin"};
    case BaseFolder::Desktop:
      return {"XDG_DESKTOP_DIR", "Desktop"};
    case BaseFolder::Documents:
      return {"XDG_DOCUMENTS_DIR", "Documents"};
    case BaseFolder::Downloads:
      return {"XDG_DOWNLOAD_DIR", "Downloads"};
    case BaseFolder::Music:
      return {"XDG_MUSIC_DIR", "Music"};
    case BaseFolder::Pictures:
      return {"XDG_PICTURES_DIR", "Pictures"};
    case BaseFolder::Public:
      return {"XDG_PUBLICSHARE_DIR", "Public"};
    case BaseFolder::Templates:
      return {"XDG_TEMPLATES_DIR", "Templates"};
    case BaseFolder::Videos:
      return {"XDG_VIDEOS_DIR", "Videos"};
  }
  return {};
}

std::optional<std::filesystem::path> absolute_from(const EnvironmentReader& environment, std::string_view name) {
  const auto value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  // Relative values are invalid by the XDG rules and must be ignored.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

bool is_user_folder(BaseFolder folder) { return folder >= BaseFolder::Desktop; }

// The value of `NAME="…"` after the name: the quoted text with its backslash escapes undone.
std::optional<std::string> quoted_value(std::string_view rest) {
  if (!rest.starts_with("=\"")) return std::nullopt;
  std::string value;
  for (std::size_t at = 2; at < rest.size(); ++at) {
    if (rest[at] == '"') return value;
    if (rest[at] == '\\' && at + 1 < rest.size()) ++at;
    value += rest[at];
  }
  return std::nullopt;
}

// The folder xdg-user-dirs recorded for `variable` in user-dirs.dirs of the config folder, as
// the desktop reads it: the last line `NAME="$HOME/…"` or `NAME="/…"` counts, anything else is
// ignored. This is where a localized desktop keeps ~/Dokumente and the like.
std::optional<std::filesystem::path> recorded_user_folder(std::string_view variable, const std::filesystem::path& home,
                                                          const EnvironmentReader& environment) {
  const auto config = base_folder(BaseFolder::Config, environment);
  if (!config) return std::nullopt;
  std::ifstream file(*config / "user-dirs.dirs");
  std::optional<std::filesystem::path> recorded;
  for (std::string line; std::getline(file, line);) {
    const std::string_view text = std::string_view(line).substr(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!text.starts_with(variable)) continue;
    const auto value = quoted_value(text.substr(variable.size()));
    if (!value) continue;
    if (*value == "$HOME") {
      recorded = home;
    } else if (value->starts_with("$HOME/")) {
      recorded = home / value->substr(6);
    } else if (value->starts_with('/')) {
      recorded = std::filesystem::path(*value);
    }
  }
  return recorded;
}

}  // namespace

std::optional<std::filesystem::path> base_folder(BaseFolder folder, const EnvironmentReader& environment) {
  if (folder == BaseFolder::Fonts) {
    const auto data = base_folder(BaseFolder::LocalData, environment);
    return data ? std::optional(*data / "fonts") : std::nullopt;
  }
  const auto [variable, under_home] = rule(folder);
  if (auto configured = absolute_from(environment, variable)) return configured;
  if (folder == BaseFolder::Temp) return std::filesystem::path("/tmp");
  if (!under_home) return std::nullopt;
  const auto home = absolute_from(environment, "HOME");
  if (!home) return std::nullopt;
  if (is_user_folder(folder)) {
    if (auto recorded = recorded_user_folder(variable, *home, environment)) return recorded;
  }
  return *home / *under_home;
}

std::filesystem::path executable_folder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace questry::os
