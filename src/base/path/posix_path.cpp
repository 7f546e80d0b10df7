/*
 * Supplies the POSIX table: parsing records at most one leading slash as the root, then leaves the
 * rest to the shared component splitter.
 */
#include "base/path/posix_path.hpp"

namespace questry::path {
namespace {

bool is_slash(char c) { return c == '/'; }

ParsedPath parse_posix(std::string_view text) {
  ParsedPath path;
  path.text = text;
  path.root = text.starts_with('/');
  path.body_begin = path.root ? 1 : 0;
  split_components(path, is_slash);
  return path;
}

std::string unchanged(std::string text) { return text; }

}  // namespace

const PathSyntax posix_syntax{'/', false, is_slash, parse_posix, unchanged};

}  // namespace questry::path
