#include "os/file_replace.hpp"

#include <windows.h>

#include <random>
#include <string>

namespace questry::os {

struct OpenFile {
  HANDLE handle;
};

namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

std::unexpected<Error> failure(std::string_view what, const std::filesystem::path& path, std::error_code error) {
  return fail(std::string(what) + " " + path.string() + ": " + error.message());
}

// A new file beside `path` under a name nobody holds: creating it is what claims the name.
std::pair<OpenFile, std::filesystem::path> create_beside(const std::filesystem::path& path) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temporary = path;
    temporary += "." + std::to_string(random() % 1000000);
    // Written through to the disk, so the move below never exposes data still in a cache.
    const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return {OpenFile{handle}, temporary};
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return {OpenFile{INVALID_HANDLE_VALUE}, {}};
}

}  // namespace

std::error_code write_all(OpenFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.handle, bytes.data(), chunk, &written, nullptr)) return last_error();
    bytes.remove_prefix(written);
  }
  return {};
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view contents, ByteWriter write) {
  auto [file, temporary] = create_beside(path);
  if (file.handle == INVALID_HANDLE_VALUE) return failure("failed to create a file beside", path, last_error());

  std::error_code error = write(file, contents);
  if (!error && !FlushFileBuffers(file.handle)) error = last_error();
  if (!CloseHandle(file.handle) && !error) error = last_error();
  if (error) {
    DeleteFileW(temporary.c_str());
    return failure("failed to write", temporary, error);
  }
  // One durable step: the old file or the whole new one, never neither.
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = last_error();
    DeleteFileW(temporary.c_str());
    return failure("failed to replace", path, error);
  }
  return {};
}

}  // namespace questry::os
