#pragma once
// Paths as Linux writes them: "/" separates and a leading "/" is the root; there are no
// prefixes.
#include "base/path/path_syntax.hpp"

namespace questry::path {

extern const PathSyntax posix_syntax;

}  // namespace questry::path
