#pragma once
// A path split the way both path algebras read it: an optional prefix (drive, share or
// device; Windows only), an optional root, then the components between separators.
#include <cstddef>
#include <string_view>
#include <vector>

namespace questry::path {

struct PathComponent {
  // Current is only a leading "." of a path without a root; other "." components and empty
  // ones between doubled separators are not components at all.
  enum class Kind { Current, Parent, Normal };
  Kind kind = Kind::Normal;
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct ParsedPath {
  std::string_view text;
  std::size_t prefix_end = 0;  // text[0, prefix_end) is the prefix
  bool root = false;           // written or, after a share or device prefix, implied
  std::size_t body_begin = 0;  // where the components start: after the prefix and root
  std::vector<PathComponent> components;

  std::string_view prefix() const { return text.substr(0, prefix_end); }
  std::string_view of(const PathComponent& component) const {
    return text.substr(component.begin, component.end - component.begin);
  }
};

// Fills in the components of `path` from text[path.body_begin...], split where
// `is_separator` holds.
void split_components(ParsedPath& path, bool (*is_separator)(char));

}  // namespace questry::path
