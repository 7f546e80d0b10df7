/*
 * Turns a platform's path rules into the matching shared path algebra: Windows rules give
 * windows_syntax, any other value posix_syntax.
 */
#include "bridge/plugins/path/path_syntax.hpp"

#include "bridge/plugins/path/posix_path.hpp"
#include "bridge/plugins/path/windows_path.hpp"

namespace questry::bridge::plugins::path {

const PathSyntax& syntax_of(shell::PathRules rules) {
  return rules == shell::PathRules::Windows ? windows_syntax : posix_syntax;
}

}  // namespace questry::bridge::plugins::path
