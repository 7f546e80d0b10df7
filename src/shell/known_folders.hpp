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
  Home,    // $HOME
  Runtime,      // $XDG_RUNTIME_DIR only: it has no default
  Executables,  // $XDG_BIN_HOME, else ~/.local/bin
  // The user folders, kept last: the variable, else what xdg-user-dirs recorded in user-dirs.dirs of the
  // config folder, else their default names.
  Desktop,    // $XDG_DESKTOP_DIR, else ~/Desktop
  Documents,  // $XDG_DOCUMENTS_DIR, else ~/Documents
  Downloads,  // $XDG_DOWNLOAD_DIR, else ~/Downloads
  Music,      // $XDG_MUSIC_DIR, else ~/Music
  Pictures,   // $XDG_PICTURES_DIR, else ~/Pictures
  Public,     // $XDG_PUBLICSHARE_DIR, else ~/Public
  Templates,  // $XDG_TEMPLATES_DIR, else ~/Templates
  Videos,     // $XDG_VIDEOS_DIR, else ~/Videos
};

// The folder holding the running executable; empty when the system cannot tell.
std::filesystem::path executable_folder();

// Absent when neither the variable (an absolute path) nor $HOME can be used.
std::optional<std::filesystem::path> base_folder(BaseFolder folder, const EnvironmentReader& environment);

}  // namespace questry::shell
