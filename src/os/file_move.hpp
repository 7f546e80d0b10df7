#pragma once
// Giving a finished file its name without ever replacing a file of that name.
#include <filesystem>
#include <system_error>

namespace questry::os {

// Moves `from` to `to` within one file system. When `to` exists, nothing moves and the answer
// is std::errc::file_exists, however late that file appeared; any other failure is the
// system's own.
std::error_code move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace questry::os
