#pragma once
// Paths as Linux writes them: "/" separates and a leading "/" is the root; there are no
// prefixes.
#include "bridge/plugins/path/path_syntax.hpp"

namespace questry::bridge::plugins::path {

extern const PathSyntax posix_syntax;

}  // namespace questry::bridge::plugins::path
