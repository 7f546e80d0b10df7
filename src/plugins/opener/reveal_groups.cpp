/*
 * Gathers paths into one selection per parent folder, searching a vector so that folders keep
 * their first-seen order: /a/x, /b/y, /a/z gives /a with two items, then /b with one.
 */
#include "plugins/opener/reveal_groups.hpp"

#include <algorithm>

#include "base/path/path_algebra.hpp"

namespace questry::plugins::opener {

Result<std::vector<shell::FolderSelection>> group_by_parent(const path::PathSyntax& syntax,
                                                            const std::vector<std::string>& paths) {
  std::vector<shell::FolderSelection> groups;
  for (const auto& path : paths) {
    auto parent = path::dirname(syntax, path);
    // One path without a parent fails the whole call, and the groups built so far are dropped.
    if (!parent) return fail("Path doesn't have a parent: " + path);
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const shell::FolderSelection& selection) { return selection.folder == *parent; });
    if (group != groups.end()) {
      group->items.push_back(path);
    } else {
      groups.push_back({std::move(*parent), {path}});
    }
  }
  return groups;
}

}  // namespace questry::plugins::opener
