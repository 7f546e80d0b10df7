#pragma once
// The opener's view of this machine's file system.
#include <string>
#include <string_view>

#include "base/path/path_syntax.hpp"
#include "base/result.hpp"

namespace questry::plugins::opener {

// The operating system reads its strings up to the first NUL: a text holding one would be
// checked in full and then used cut short, so it is refused before any check.
Result<void> refuse_nul(std::string_view text);

// The path open_path matches and opens: absolute, with every symbolic link that exists on
// the way resolved. Nothing needs to exist at it.
Result<std::string> resolve_for_opening(std::string_view path);

// A path reveal_item_in_dir shows: made absolute by the full-path rule (lexically, links kept),
// and something must exist there.
// `syntax` is the platform's path algebra.
Result<std::string> resolve_for_revealing(const path::PathSyntax& syntax, std::string_view path);

}  // namespace questry::plugins::opener
