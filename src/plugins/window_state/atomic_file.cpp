#include "plugins/window_state/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace questry::plugins::window_state {
namespace {

std::unexpected<Error> failure(std::string_view what, const std::filesystem::path& path, int error) {
  return fail(std::string(what) + " " + path.string() + ": " + std::generic_category().message(error));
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

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view contents, ByteWriter write) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failure("failed to create a file beside", path, errno);

  const bool written = write(fd, contents) && ::fsync(fd) == 0;
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int error = written ? errno : write_error;
    ::unlink(temporary.c_str());
    return failure("failed to write", temporary, error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return failure("failed to replace", path, error);
  }
  sync_folder(path.parent_path().empty() ? "." : path.parent_path());
  return {};
}

}  // namespace questry::plugins::window_state
