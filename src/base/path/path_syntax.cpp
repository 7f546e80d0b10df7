/*
 * Maps a rule set to one of two static tables, returned by reference.
 */
#include "base/path/path_syntax.hpp"

#include "base/path/posix_path.hpp"
#include "base/path/windows_path.hpp"

namespace questry::path {

const PathSyntax& syntax_of(PathRules rules) {
  return rules == PathRules::Windows ? windows_syntax : posix_syntax;
}

}  // namespace questry::path
