#include "shell/known_folders.hpp"

namespace questry::shell {
namespace {

struct BaseFolderRule {
  std::string_view variable;
  // Absent for a folder without a default under $HOME.
  std::optional<std::string_view> under_home;
};

BaseFolderRule rule(BaseFolder folder) {
  switch (folder) {
    case BaseFolder::Data:
      return {"XDG_DATA_HOME", ".local/share"};
    case BaseFolder::Config:
      return {"XDG_CONFIG_HOME", ".config"};
    case BaseFolder::Cache:
      return {"XDG_CACHE_HOME", ".cache"};
    case BaseFolder::Home:
      return {"HOME", std::nullopt};
    case BaseFolder::Runtime:
      return {"XDG_RUNTIME_DIR", std::nullopt};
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

}  // namespace

std::optional<std::filesystem::path> base_folder(BaseFolder folder, const EnvironmentReader& environment) {
  const auto [variable, under_home] = rule(folder);
  if (auto configured = absolute_from(environment, variable)) return configured;
  if (!under_home) return std::nullopt;
  if (auto home = absolute_from(environment, "HOME")) return *home / *under_home;
  return std::nullopt;
}

std::filesystem::path executable_folder() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable.parent_path();
}

}  // namespace questry::shell
