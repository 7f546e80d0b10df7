#pragma once
// The per-user folders. One table serves the path commands, the window-state file, downloads
// and the engine's data folder. Here they come from the XDG base directory variables (and
// user-dirs.dirs for the user folders); on Windows from the system's known folders.
#include <filesystem>
#include <functional>
#include <optional>

#include "os/environment.hpp"

namespace questry::os {

enum class BaseFolder {
  //             here                                  | on Windows
  LocalData,    // $XDG_DATA_HOME, else ~/.local/share | LocalAppData
  RoamingData,  // the same as LocalData               | RoamingAppData
  Config,       // $XDG_CONFIG_HOME, else ~/.config    | RoamingAppData
  Cache,        // $XDG_CACHE_HOME, else ~/.cache      | LocalAppData
  Home,         // $HOME                               | Profile
  Temp,         // $TMPDIR, else /tmp                  | the system's temporary folder
  Runtime,      // $XDG_RUNTIME_DIR, no default        | none
  Executables,  // $XDG_BIN_HOME, else ~/.local/bin    | none
  Fonts,        // "fonts" in LocalData                | none
  // The user folders, kept last. Here: the variable, else what xdg-user-dirs recorded in
  // user-dirs.dirs of the config folder, else the default name under $HOME. On Windows: the
  // known folder of that name.
  Desktop,    // $XDG_DESKTOP_DIR, else ~/Desktop
  Documents,  // $XDG_DOCUMENTS_DIR, else ~/Documents
  Downloads,  // $XDG_DOWNLOAD_DIR, else ~/Downloads
  Music,      // $XDG_MUSIC_DIR, else ~/Music
  Pictures,   // $XDG_PICTURES_DIR, else ~/Pictures
  Public,     // $XDG_PUBLICSHARE_DIR, else ~/Public
  Templates,  // $XDG_TEMPLATES_DIR, else ~/Templates
  Videos,     // $XDG_VIDEOS_DIR, else ~/Videos
};

// Where a folder is, for code that is handed the lookup rather than the system.
using FolderLookup = std::function<std::optional<std::filesystem::path>(BaseFolder)>;

// The folder holding the running executable; empty when the system cannot tell.
std::filesystem::path executable_folder();

// Absent when the system has no such folder for this user (here: neither the variable, an
// absolute path, nor $HOME can be used).
std::optional<std::filesystem::path> base_folder(BaseFolder folder, const EnvironmentReader& environment);

// base_folder over `environment`.
FolderLookup folder_lookup(EnvironmentReader environment);

}  // namespace questry::os
