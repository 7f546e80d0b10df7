#pragma once
// Replacing a file so that it is never seen empty or half written.
#include <filesystem>
#include <string_view>

#include "config/result.hpp"

namespace questry::plugins::window_state {

// Writes every byte to the open file descriptor; false, with errno set, when it cannot.
using ByteWriter = bool (*)(int fd, std::string_view bytes);
bool write_all(int fd, std::string_view bytes);

// Writes `contents` to a new file beside `path`, flushes it to the disk and renames it over
// `path`: readers see the previous file or the whole new one. On failure the new file is
// removed and the previous one stays. The folder must exist.
Result<void> replace_file(const std::filesystem::path& path, std::string_view contents, ByteWriter write = write_all);

}  // namespace questry::plugins::window_state
