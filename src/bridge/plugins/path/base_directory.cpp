/*
 * Turns a directory number from JSON into a path. from_json checks the number and stores it as a
 * BaseDirectory; base_directory then passes that to locate, which picks a system folder, the
 * resource folder or the temp folder and appends the identifier or a fixed name where needed. A
 * folder that can't be found travels as an empty optional and becomes a failure only at the end.
 */
#include "bridge/plugins/path/base_directory.hpp"

#include <stdexcept>

#include "bridge/ipc/integer_value.hpp"

namespace questry::bridge::plugins::path {
namespace {

using os::BaseFolder;

constexpr std::string_view invalid_value = "invalid value: ";
constexpr std::string_view expected_one_of = ", expected one of: ";
constexpr std::string_view log_folder = "logs";
constexpr std::string_view font_folder = "fonts";
constexpr std::string_view default_temp = "/tmp";

// Built from base_directory_count, so the error text follows the accepted range; a count of 3
// would give "1, 2, 3".
std::string expected_numbers() {
  std::string text;
  for (int number = 1; number <= base_directory_count; ++number) {
    if (number > 1) text += ", ";
    text += std::to_string(number);
  }
  return text;
}

std::optional<std::filesystem::path> folder(os::BaseFolder base, const FolderSources& sources) {
  return os::base_folder(base, sources.environment);
}

// An absent base stays absent. Joining onto an empty path instead would yield a relative one such
// as "logs", which would resolve against the current directory.
std::optional<std::filesystem::path> under(std::optional<std::filesystem::path> base, std::string_view name) {
  if (!base) return std::nullopt;
  return *base / name;
}

std::optional<std::filesystem::path> temp_folder(const FolderSources& sources) {
  const auto value = sources.environment("TMPDIR");
  // An unset and an empty TMPDIR both give the default, so this lookup always has an answer.
  return std::filesystem::path(value && !value->empty() ? *value : std::string(default_temp));
}

std::optional<std::filesystem::path> locate(BaseDirectory directory, const FolderSources& sources) {
  switch (directory) {
    case BaseDirectory::Audio: return folder(os::BaseFolder::Music, sources);
    case BaseDirectory::Cache: return folder(os::BaseFolder::Cache, sources);
    case BaseDirectory::Config: return folder(os::BaseFolder::Config, sources);
    case BaseDirectory::Data:
    case BaseDirectory::LocalData: return folder(os::BaseFolder::Data, sources);
    case BaseDirectory::Document: return folder(os::BaseFolder::Documents, sources);
    case BaseDirectory::Download: return folder(os::BaseFolder::Downloads, sources);
    case BaseDirectory::Picture: return folder(os::BaseFolder::Pictures, sources);
    case BaseDirectory::Public: return folder(os::BaseFolder::Public, sources);
    case BaseDirectory::Video: return folder(os::BaseFolder::Videos, sources);
    case BaseDirectory::Resource: return sources.resource_folder;
    case BaseDirectory::Temp: return temp_folder(sources);
    case BaseDirectory::AppConfig: return under(folder(os::BaseFolder::Config, sources), sources.identifier);
    case BaseDirectory::AppData:
    case BaseDirectory::AppLocalData: return under(folder(os::BaseFolder::Data, sources), sources.identifier);
    case BaseDirectory::AppCache: return under(folder(os::BaseFolder::Cache, sources), sources.identifier);
    case BaseDirectory::AppLog:
      // With a data folder of "/data" and the identifier "demo", this gives "/data/demo/logs".
      return under(under(folder(os::BaseFolder::Data, sources), sources.identifier), log_folder);
    case BaseDirectory::Desktop: return folder(os::BaseFolder::Desktop, sources);
    case BaseDirectory::Executable: return folder(os::BaseFolder::Executables, sources);
    case BaseDirectory::Font: return under(folder(os::BaseFolder::Data, sources), font_folder);
    case BaseDirectory::Home: return folder(os::BaseFolder::Home, sources);
    case BaseDirectory::Runtime: return folder(os::BaseFolder::Runtime, sources);
    case BaseDirectory::Template: return folder(os::BaseFolder::Templates, sources);
  }
  // Reached only by a value that matches no case. Leaving out a default label lets compilers warn
  // when a new enumerator has no case.
  return std::nullopt;
}

}  // namespace

void from_json(const nlohmann::json& value, DirectoryArgument& argument) {
  // Read as 64 bits so that the range check sees the whole number: 4294967297 is refused, where a
  // 32-bit read could wrap it to 1.
  const auto number = read_integer<std::int64_t>(value);
  if (number < 1 || number > base_directory_count) {
    throw std::invalid_argument(std::string(invalid_value) + std::to_string(number) + std::string(expected_one_of) +
                                expected_numbers());
  }
  // The cast checks nothing itself, so it must follow the range check, and the enumerators' values
  // have to match the numbers callers send.
  argument.directory = static_cast<BaseDirectory>(number);
}

Result<std::filesystem::path> base_directory(BaseDirectory directory, const FolderSources& sources) {
  auto found = locate(directory, sources);
  // Every missing folder gets the same text, whichever directory was asked for.
  if (!found) return fail(std::string(unknown_path));
  return *found;
}

}  // namespace questry::bridge::plugins::path
