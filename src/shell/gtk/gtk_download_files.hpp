#pragma once
// Where a download's bytes go: a partial file of its own beside the name it will take, moved
// into that name only when complete. Nothing here replaces or removes a file it did not make,
// except one the user chose to replace.
#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace questry::shell::gtk {

struct DownloadTarget {
  std::filesystem::path folder;
  std::string name;
  // The user confirmed replacing a file of this name; otherwise it is never replaced.
  bool replace = false;
};

struct PartialFile {
  std::filesystem::path path;
  // The number in the free name the partial file was made for.
  unsigned number = 0;
};

// Makes the partial file, empty and new, so no other download or program has it. Without
// `replace`, it is made only beside a free name.
Result<PartialFile> reserve_partial_file(const DownloadTarget& target);

// Moves the partial file into the target's name, or the next free one when that is taken
// meanwhile and may not be replaced; returns where it went.
Result<std::filesystem::path> move_into_place(const PartialFile& partial, const DownloadTarget& target);

// Removes the partial file, if it is still there.
void discard_partial_file(const PartialFile& partial);

}  // namespace questry::shell::gtk
