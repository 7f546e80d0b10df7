/*
 * Cuts the body of a path into components in one pass, recording positions in the text instead of
 * copies.
 */
#include "base/path/parsed_path.hpp"

namespace questry::path {

void split_components(ParsedPath& path, bool (*is_separator)(char)) {
  const std::string_view text = path.text;
  std::size_t begin = path.body_begin;
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && !is_separator(text[end])) ++end;
    const std::string_view piece = text.substr(begin, end - begin);
    const bool leading = path.components.empty();
    if (piece == "..") {
      path.components.push_back({PathComponent::Kind::Parent, begin, end});
    } else if (piece == ".") {
      // "./a" keeps its dot as a component; "/./a" and "a/./b" drop it.
      if (leading && begin == path.body_begin && !path.root) path.components.push_back({PathComponent::Kind::Current, begin, end});
    } else if (!piece.empty()) {
      path.components.push_back({PathComponent::Kind::Normal, begin, end});
    }
    // After the last piece this is size + 1, which ends the loop.
    begin = end + 1;
  }
}

}  // namespace questry::path
