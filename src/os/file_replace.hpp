#pragma once
// Replacing a file so that it is never seen empty or half written, not even after a crash or
// a power cut.
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/result.hpp"

namespace questry::os {

// A file open for writing; what it holds is the system's own handle.
struct OpenFile;

// Writes every byte to the file; the system's error when it cannot.
using ByteWriter = std::error_code (*)(OpenFile& file, std::string_view bytes);
std::error_code write_all(OpenFile& file, std::string_view bytes);

// Writes `contents` to a new file beside `path`, flushes it to the disk and moves it over
// `path` durably: readers see the previous file or the whole new one. On failure the new file
// is removed and the previous one stays. The folder must exist.
Result<void> replace_file(const std::filesystem::path& path, std::string_view contents, ByteWriter write = write_all);

}  // namespace questry::os
