#pragma once
// What the external opener hands the desktop to open.
#include <string>
#include <vector>

namespace questry::shell {

struct OpenTarget {
  enum class Kind { Url, Path };
  Kind kind = Kind::Url;
  // A URL, or an absolute file-system path.
  std::string text;
  bool operator==(const OpenTarget&) const = default;
};

// One file-manager window: a folder with some of its items selected.
struct FolderSelection {
  std::string folder;
  std::vector<std::string> items;
  bool operator==(const FolderSelection&) const = default;
};

}  // namespace questry::shell
