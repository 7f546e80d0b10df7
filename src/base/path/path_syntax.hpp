#pragma once
// What sets one path algebra apart from the other; the operations in path_algebra.hpp are
// written once over it.
#include <string>
#include <string_view>

#include "base/path/parsed_path.hpp"

namespace questry::path {

// Which rules the system's paths follow: POSIX, or Windows (drives, shares, both separators).
enum class PathRules { Posix, Windows };

struct PathSyntax {
  char separator;
  // Windows calls a rooted path without a drive or share prefix relative to the drive.
  bool absolute_needs_prefix;
  // Separators as the page may write them.
  bool (*is_separator)(char);
  ParsedPath (*parse)(std::string_view text);
  // Applied to resolved and normalized results: drops what the page should not see.
  std::string (*simplify)(std::string text);
};

// The algebra of the platform's paths.
const PathSyntax& syntax_of(PathRules rules);

}  // namespace questry::path
