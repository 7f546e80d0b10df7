#pragma once
// The base directories of resolve_directory, numbered as the page sends them, and where
// each one is on Linux.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "os/known_folders.hpp"

namespace questry::plugins {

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
  os::FolderLookup folder_of;
  std::string identifier;
  // The folder that holds the executable.
  std::filesystem::path resource_folder;
};

// The system's folders as os::base_folder finds them, the application's under them by the
// identifier. Fails with unknown_path when the system has no such folder (on Windows: font,
// executable and runtime; here, e.g., no $HOME).
Result<std::filesystem::path> base_directory(BaseDirectory directory, const FolderSources& sources);

}  // namespace questry::plugins
