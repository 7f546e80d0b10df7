#pragma once
// The base directories of resolve_directory, numbered as the page sends them, and where
// each one is on Linux.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "config/result.hpp"
#include "os/known_folders.hpp"

namespace questry::bridge::plugins::path {

enum class BaseDirectory : std::uint8_t {
  Audio = 1, Cache, Config, Data, LocalData, Document, Download, Picture, Public, Video, Resource, Temp,
  AppConfig, AppData, AppLocalData, AppCache, AppLog, Desktop, Executable, Font, Home, Runtime, Template,
};
inline constexpr int base_directory_count = 23;

// The "directory" argument. Decoding throws std::invalid_argument for a number outside the
// table, which argument decoding turns into the page's text.
struct DirectoryArgument {
  BaseDirectory directory = BaseDirectory::Home;
};
void from_json(const nlohmann::json& value, DirectoryArgument& argument);

inline constexpr std::string_view unknown_path = "unknown path";

struct FolderSources {
  os::EnvironmentReader environment;
  std::string identifier;
  // The folder that holds the executable.
  std::filesystem::path resource_folder;
};

// On Linux: the XDG folders of os::base_folder; the local and roaming data folders are both
// the data folder; executable is ~/.local/bin, font the data folder's "fonts", runtime
// $XDG_RUNTIME_DIR; temp is $TMPDIR, else /tmp. Fails with unknown_path when a folder cannot
// be found (no $HOME, no $XDG_RUNTIME_DIR).
Result<std::filesystem::path> base_directory(BaseDirectory directory, const FolderSources& sources);

}  // namespace questry::bridge::plugins::path
