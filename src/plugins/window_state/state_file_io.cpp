#include "plugins/window_state/state_file_io.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "os/file_replace.hpp"
#include "plugins/window_state/state_file.hpp"
#include "plugins/window_state/store_settings.hpp"

namespace questry::plugins::window_state {

StateTable load_state_file(const std::optional<std::filesystem::path>& folder) {
  if (!folder) return {};
  std::ifstream file(*folder / StoreSettings::file_name, std::ios::binary);
  if (!file) return {};
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return {};
  return parse_state_file(text).value_or(StateTable{});
}

Result<void> write_state_file(const std::optional<std::filesystem::path>& folder, const StateTable& table) {
  if (!folder) return fail("the folder for the window state could not be resolved");
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return fail("failed to create " + folder->string() + ": " + error.message());
  return os::replace_file(*folder / StoreSettings::file_name, serialize_state_file(table));
}

}  // namespace questry::plugins::window_state
