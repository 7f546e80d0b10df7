#pragma once
// Paths as Windows writes them: "\" and "/" separate; a path may start with a drive ("C:"),
// a share ("\\server\share"), a device ("\\.\name") or a verbatim form of these ("\\?\C:",
// "\\?\UNC\server\share", "\\?\name"), in which only "\" separates. A share, device or
// verbatim prefix implies the root.
#include <string>
#include <string_view>

#include "base/path/path_syntax.hpp"

namespace questry::path {

extern const PathSyntax windows_syntax;

// "\\?\C:\a" becomes "C:\a" when what follows the verbatim prefix is a plain drive path
// (a drive letter, the root, no "." or ".." components and no "/"); anything else is
// returned as it is.
std::string without_verbatim_prefix(std::string text);

}  // namespace questry::path
