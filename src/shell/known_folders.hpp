#pragma once
// The per-user folders, resolved from the XDG base directory variables. One table serves the
// path commands, the window-state file and the engine's data folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace questry::shell {

using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

enum class BaseFolder {
  Data,    // $XDG_DATA_HOME, else ~/.local/share: the app-local-data folder
  Config,  // $XDG_CONFIG_HOME, else ~/.config: the roaming app-data folder
  Cache,   // $XDG_CACHE_HOME, else ~/.cache
};

// Absent when neither the variable (an absolute path) nor $HOME can be used.
std::optional<std::filesystem::path> base_folder(BaseFolder folder, const EnvironmentReader& environment);

}  // namespace questry::shell
