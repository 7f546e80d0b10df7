/*
 * Checks that group_by_parent gathers paths under their parent folder in both path syntaxes, and
 * that it fails as a whole when one path has no parent.
 */
#include "plugins/opener/reveal_groups.hpp"

#include <gtest/gtest.h>

#include "base/path/posix_path.hpp"
#include "base/path/windows_path.hpp"

namespace questry::plugins::opener {
namespace {

using path::posix_syntax;
using path::windows_syntax;
using Groups = std::vector<shell::FolderSelection>;

TEST(RevealGroups, OneSelectionPerFolderInFirstSeenOrder) {
  EXPECT_EQ(group_by_parent(posix_syntax, {"/d/a", "/d/b"}).value(), (Groups{{"/d", {"/d/a", "/d/b"}}}));
  // /e/y joins the group that /e/x opened although /d/a came in between, so grouping does not
  // depend on neighbours. The parent of /f is the root itself.
  EXPECT_EQ(group_by_parent(posix_syntax, {"/e/x", "/d/a", "/e/y", "/f"}).value(),
            (Groups{{"/e", {"/e/x", "/e/y"}}, {"/d", {"/d/a"}}, {"/", {"/f"}}}));
  EXPECT_EQ(group_by_parent(windows_syntax, {"C:\\d\\a", "D:\\x", "C:\\d\\b"}).value(),
            (Groups{{"C:\\d", {"C:\\d\\a", "C:\\d\\b"}}, {"D:\\", {"D:\\x"}}}));
}

TEST(RevealGroups, ARootHasNoParent) {
  // The root fails the whole call, even though /d/a before it could be grouped.
  EXPECT_EQ(group_by_parent(posix_syntax, {"/d/a", "/"}).error().message, "Path doesn't have a parent: /");
  EXPECT_EQ(group_by_parent(windows_syntax, {"C:\\"}).error().message, "Path doesn't have a parent: C:\\");
}

}  // namespace
}  // namespace questry::plugins::opener
