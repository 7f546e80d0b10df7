#pragma once
// reveal_item_in_dir opens one file-manager window per folder.
#include <string>
#include <vector>

#include "base/path/path_syntax.hpp"
#include "base/result.hpp"
#include "shell/platform/desktop_open.hpp"

namespace questry::plugins::opener {

// Absolute paths grouped by their parent folder: folders in the order they first appear, each
// folder's paths in input order. Fails with "Path doesn't have a parent: <path>" for a root.
Result<std::vector<shell::FolderSelection>> group_by_parent(const path::PathSyntax& syntax,
                                                            const std::vector<std::string>& paths);

}  // namespace questry::plugins::opener
