/*
 * Maps a directory number sent by the page to a folder. from_json checks the number and turns it
 * into a BaseDirectory; base_directory then finds the folder through the lookup in FolderSources,
 * with the application's identifier added for the App entries. A folder the system lacks travels
 * as nullopt through the helpers and becomes a failure only in base_directory.
 */
#include "plugins/path/base_directory.hpp"

#include <stdexcept>

#include "bridge/ipc/integer_value.hpp"

namespace questry::plugins {
namespace {

using os::BaseFolder;

constexpr std::string_view invalid_value = "invalid value: ";
constexpr std::string_view expected_one_of = ", expected one of: ";
constexpr std::string_view log_folder = "logs";

std::string expected_numbers() {
  std::string text;
  // The list is built from base_directory_count, so the error text follows the constant.
  for (int number = 1; number <= base_directory_count; ++number) {
    if (number > 1) text += ", ";
    text += std::to_string(number);
  }
  return text;
}

std::optional<std::filesystem::path> folder(BaseFolder base, const FolderSources& sources) {
  return sources.folder_of(base);
}

// Passing nullopt through lets calls nest without a check at each level. `name` must be relative,
// because the path operator / drops the base when its right side is absolute.
std::optional<std::filesystem::path> under(std::optional<std::filesystem::path> base, std::string_view name) {
  if (!base) return std::nullopt;
  return *base / name;
}

std::optional<std::filesystem::path> locate(BaseDirectory directory, const FolderSources& sources) {
  // There is no default label, so a compiler can warn about an enumerator that has no case.
  switch (directory) {
    case BaseDirectory::Audio: return folder(BaseFolder::Music, sources);
    case BaseDirectory::Cache: return folder(BaseFolder::Cache, sources);
    case BaseDirectory::Config: return folder(BaseFolder::Config, sources);
    case BaseDirectory::Data: return folder(BaseFolder::RoamingData, sources);
    case BaseDirectory::LocalData: return folder(BaseFolder::LocalData, sources);
    case BaseDirectory::Document: return folder(BaseFolder::Documents, sources);
    case BaseDirectory::Download: return folder(BaseFolder::Downloads, sources);
    case BaseDirectory::Picture: return folder(BaseFolder::Pictures, sources);
    case BaseDirectory::Public: return folder(BaseFolder::Public, sources);
    case BaseDirectory::Video: return folder(BaseFolder::Videos, sources);
    // Taken as supplied, without a lookup, so this case does not end as unknown_path.
    case BaseDirectory::Resource: return sources.resource_folder;
    case BaseDirectory::Temp: return folder(BaseFolder::Temp, sources);
    case BaseDirectory::AppConfig: return under(folder(BaseFolder::Config, sources), sources.identifier);
    case BaseDirectory::AppData: return under(folder(BaseFolder::RoamingData, sources), sources.identifier);
    case BaseDirectory::AppLocalData: return under(folder(BaseFolder::LocalData, sources), sources.identifier);
    case BaseDirectory::AppCache: return under(folder(BaseFolder::Cache, sources), sources.identifier);
    // Two levels below the local data folder: the identifier "demo" gives demo/logs there.
    case BaseDirectory::AppLog:
      return under(under(folder(BaseFolder::LocalData, sources), sources.identifier), log_folder);
    case BaseDirectory::Desktop: return folder(BaseFolder::Desktop, sources);
    case BaseDirectory::Executable: return folder(BaseFolder::Executables, sources);
    case BaseDirectory::Font: return folder(BaseFolder::Fonts, sources);
    case BaseDirectory::Home: return folder(BaseFolder::Home, sources);
    case BaseDirectory::Runtime: return folder(BaseFolder::Runtime, sources);
    case BaseDirectory::Template: return folder(BaseFolder::Templates, sources);
  }
  // Reached only by a value that matches no enumerator; it ends as unknown_path too.
  return std::nullopt;
}

}  // namespace

void from_json(const nlohmann::json& value, DirectoryArgument& argument) {
  const auto number = bridge::read_integer<std::int64_t>(value);
  // The range is checked on the 64-bit number because the cast to the 8-bit enum would turn 257
  // into 1, Audio. The check relies on the enumerators running from 1 to base_directory_count
  // without gaps: 23 is Template, and 24 throws.
  if (number < 1 || number > base_directory_count) {
    throw std::invalid_argument(std::string(invalid_value) + std::to_string(number) + std::string(expected_one_of) +
                                expected_numbers());
  }
  argument.directory = static_cast<BaseDirectory>(number);
}

Result<std::filesystem::path> base_directory(BaseDirectory directory, const FolderSources& sources) {
  auto found = locate(directory, sources);
  if (!found) return fail(std::string(unknown_path));
  return *found;
}

}  // namespace questry::plugins
