#include "shell/gtk/gtk_download_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "os/file_move.hpp"
#include "shell/download_name.hpp"
#include "shell/free_file_name.hpp"

namespace questry::shell::gtk {
namespace {

bool file_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The engine writes beside the destination it is given, under this suffix, and renames that
// file over the destination when done.
constexpr std::string_view engine_partial_suffix = ".wkdownload";

std::filesystem::path partial_of(const std::filesystem::path& final_path) {
  return final_path.string() + std::string(partial_file_suffix);
}

std::filesystem::path engine_partial_of(const std::filesystem::path& partial) {
  return partial.string() + std::string(engine_partial_suffix);
}

Error system_error(const std::string& what, int code) { return Error{what + ": " + std::strerror(code)}; }

}  // namespace

Result<PartialFile> reserve_partial_file(const DownloadTarget& target) {
  // Never a folder relative to wherever the program was started.
  if (!target.folder.is_absolute()) return fail("No folder to save downloads in");
  for (unsigned number = 0;; ++number) {
    const auto free = free_file_name(target.name, number, max_file_name_bytes, [&](const std::string& name) {
      return !target.replace && file_exists(target.folder / name);
    });
    const std::filesystem::path path = partial_of(target.folder / free.name);
    number = free.number;
    // Nor may the engine's own file replace one.
    if (file_exists(engine_partial_of(path))) continue;
    // O_EXCL: a partial file of another download, or any file of that name, stays untouched.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (file >= 0) {
      close(file);
      return PartialFile{path, free.number};
    }
    if (errno != EEXIST) return std::unexpected(system_error("Cannot write in " + target.folder.string(), errno));
  }
}

Result<std::filesystem::path> move_into_place(const PartialFile& partial, const DownloadTarget& target) {
  if (target.replace) {
    const std::filesystem::path chosen = target.folder / target.name;
    if (std::rename(partial.path.c_str(), chosen.c_str()) != 0) {
      return std::unexpected(system_error("Cannot save " + chosen.string(), errno));
    }
    return chosen;
  }
  for (unsigned number = partial.number;; ++number) {
    // A name another download holds with its partial file is left to that download.
    const auto free = free_file_name(target.name, number, max_file_name_bytes, [&](const std::string& name) {
      const std::filesystem::path candidate = target.folder / name;
      return file_exists(candidate) || (partial_of(candidate) != partial.path && file_exists(partial_of(candidate)));
    });
    const std::filesystem::path final_path = target.folder / free.name;
    const std::error_code failure = os::move_without_replacing(partial.path, final_path);
    if (!failure) return final_path;
    if (failure != std::errc::file_exists) {
      return std::unexpected(system_error("Cannot save " + final_path.string(), failure.value()));
    }
    number = free.number;
  }
}

void discard_partial_file(const PartialFile& partial) {
  unlink(partial.path.c_str());
  unlink(engine_partial_of(partial.path).c_str());
}

}  // namespace questry::shell::gtk
