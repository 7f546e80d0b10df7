#include "os/file_move.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace questry::os {

std::error_code move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return {errno, std::generic_category()};
  // File systems without that flag still refuse a link to a name that exists.
  if (link(from.c_str(), to.c_str()) != 0) return {errno, std::generic_category()};
  unlink(from.c_str());
  return {};
}

}  // namespace questry::os
