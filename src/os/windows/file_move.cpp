#include "os/file_move.hpp"

#include <windows.h>

namespace questry::os {

std::error_code move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the system refuses a name that is taken.
  if (MoveFileExW(from.c_str(), to.c_str(), 0)) return {};
  const DWORD failure = GetLastError();
  if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS) return std::make_error_code(std::errc::file_exists);
  return {static_cast<int>(failure), std::system_category()};
}

}  // namespace questry::os
