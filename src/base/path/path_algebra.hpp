#pragma once
// The path commands' string operations, written once for both path algebras. None of them
// touches the file system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/path/path_syntax.hpp"

namespace questry::path {

// Prefix and root kept, "." dropped, ".." removing the last kept component (never the
// prefix or root), the rest joined with one separator.
std::string normalize(const PathSyntax& syntax, std::string_view path);
// The normalize command: as normalize, then simplified; "." and ".." stay themselves, and a
// trailing separator of `path` is kept.
std::string normalize_command(const PathSyntax& syntax, std::string_view path);
// `tail` applied to `base`: an absolute tail, or one with a prefix, replaces it; a tail with a
// root keeps only the prefix of `base`; any other is appended after a separator.
std::string push(const PathSyntax& syntax, std::string base, std::string_view tail);
// Each element applied to `current` in turn, then normalized and simplified.
std::string resolve(const PathSyntax& syntax, std::string current, const std::vector<std::string>& paths);
// The elements, each ending in a separator, concatenated and normalized; "." when empty.
std::string join(const PathSyntax& syntax, const std::vector<std::string>& paths);
// Everything but the last component; nothing when the path has no component to remove.
std::optional<std::string> dirname(const PathSyntax& syntax, std::string_view path);
// The last component's text after its last dot; nothing for no dot, a leading dot only, "..".
std::optional<std::string> extname(const PathSyntax& syntax, std::string_view path);
// The last component, less `ext` when it ends with it; nothing when the path ends in "..",
// or in no component.
std::optional<std::string> basename(const PathSyntax& syntax, std::string_view path, std::optional<std::string_view> ext);
// A root, and for Windows a prefix as well.
bool is_absolute(const PathSyntax& syntax, std::string_view path);

}  // namespace questry::path
