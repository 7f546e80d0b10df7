#include "shell/known_folders.hpp"

namespace questry::shell {
namespace {

struct BaseFolderRule {
  std::string_view variable;
  std::string_view under_home;
};

BaseFolderRule rule(BaseFolder folder) {
  switch (folder) {
    case BaseFolder::Data:
      return {"XDG_DATA_HOME", ".local/share"};
    case BaseFolder::Config:
      return {"XDG_CONFIG_HOME", ".config"};
    case BaseFolder::Cache:
      return {"XDG_CACHE_HOME", ".cache"};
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
  if (auto home = absolute_from(environment, "HOME")) return *home / under_home;
  return std::nullopt;
}

}  // namespace questry::shell
