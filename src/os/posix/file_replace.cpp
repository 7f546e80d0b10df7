#include "os/file_replace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace questry::os {

struct OpenFile {
  int fd;
};

namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

std::unexpected<Error> failure(std::string_view what, const std::filesystem::path& path, std::error_code error) {
  return fail(std::string(what) + " " + path.string() + ": " + error.message());
}

// Makes the rename itself durable; a folder that cannot be opened or synced leaves the new
// file in place, which is still whole.
void sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::error_code write_all(OpenFile& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view contents, ByteWriter write) {
  std::string temporary = path.string() + ".XXXXXX";
  OpenFile file{::mkostemp(temporary.data(), O_CLOEXEC)};
  if (file.fd < 0) return failure("failed to create a file beside", path, last_error());

  std::error_code error = write(file, contents);
  if (!error && ::fsync(file.fd) != 0) error = last_error();
  if (::close(file.fd) != 0 && !error) error = last_error();
  if (error) {
    ::unlink(temporary.c_str());
    return failure("failed to write", temporary, error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = last_error();
    ::unlink(temporary.c_str());
    return failure("failed to replace", path, error);
  }
  sync_folder(path.parent_path().empty() ? "." : path.parent_path());
  return {};
}

}  // namespace questry::os
