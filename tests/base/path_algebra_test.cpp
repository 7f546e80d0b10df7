/*
 * Runs the path functions over tables of inputs under two syntaxes, Windows and POSIX, to pin
 * where they agree and differ. Each row names its syntax, and the test passes that syntax object
 * as the first argument, so the same function is exercised with either rule set. The last test is
 * the exception: without_verbatim_prefix takes only a path, since verbatim prefixes exist only on
 * Windows.
 */
#include "base/path/path_algebra.hpp"

#include <gtest/gtest.h>

#include "base/path/posix_path.hpp"
#include "base/path/windows_path.hpp"

namespace questry::path {
namespace {

using Paths = std::vector<std::string>;
using Maybe = std::optional<std::string>;

// Pairs a syntax with a name for failure messages. The syntax is held by reference, so copying an
// Algebra into a table row still refers to the one shared syntax object.
struct Algebra {
  const char* name;
  const PathSyntax& syntax;
};
const Algebra windows{"windows", windows_syntax};
const Algebra posix{"posix", posix_syntax};

// A ".." removes the name before it and is dropped when there is none, so "..\a" becomes "a"; only
// a lone ".." survives. A trailing separator is kept even when no name is left: "a/.." gives ""
// but "a/../" gives "\". In "a\..\C:" removing "a" would leave text that reads as a drive, so ".\"
// is put in front to keep it relative.
TEST(PathAlgebra, NormalizeCommand) {
  const std::tuple<Algebra, const char*, const char*> cases[] = {
      {windows, ".", "."},
      {windows, "..", ".."},
      {windows, "a/b/", R"(a\b\)"},
      {windows, "a/..", ""},
      {windows, "a/../", R"(\)"},
      {windows, R"(a\.\b\..\c)", R"(a\c)"},
      {windows, R"(..\a)", "a"},
      {windows, R"(C:\..\x)", R"(C:\x)"},
      {windows, "C:/a//b", R"(C:\a\b)"},
      {windows, R"(C:\)", R"(C:\)"},
      {windows, "C:a", "C:a"},
      {windows, R"(\\server\share\a\..\b)", R"(\\server\share\b)"},
      {windows, "//server/share/a", R"(//server/share\a)"},  // the prefix stays as written
      {windows, R"(\\?\C:\dir\x)", R"(C:\dir\x)"},
      {windows, R"(\\?\UNC\server\share\x)", R"(\\?\UNC\server\share\x)"},
      // Prefixes that end in a separator: the root adds none, and a second pass changes nothing.
      {windows, R"(\\?\)", R"(\\?\)"},
      {windows, R"(\\?)", R"(\\?\)"},
      {windows, R"(\\.\)", R"(\\.\)"},
      {windows, R"(\\?\/\x)", R"(\\?\/\x)"},  // "/" is a verbatim prefix's name, not its root
      // Doubled separators before a share or device name belong to the prefix, not to the path.
      {windows, R"(\\server\\share\a)", R"(\\server\\share\a)"},
      {windows, R"(\\.\\pipe\x)", R"(\\.\\pipe\x)"},
      {windows, R"(\\?\\name\x)", R"(\\?\\name\x)"},
      {windows, R"(.\C:\x)", R"(.\C:\x)"},  // still relative: not the drive C:
      {windows, R"(a\..\C:)", R"(.\C:)"},
      {posix, ".", "."},
      {posix, "..", ".."},
      {posix, "a/b/", "a/b/"},
      {posix, "a/..", ""},
      {posix, "a/./b/../c", "a/c"},
      {posix, "/../x", "/x"},
      {posix, "//a//b", "/a/b"},
      {posix, "/", "/"},
      {posix, R"(a\b)", R"(a\b)"},
      {posix, "C:/a", "C:/a"},
  };
  for (const auto& [algebra, input, expected] : cases) {
    EXPECT_EQ(normalize_command(algebra.syntax, input), expected) << algebra.name << " " << input;
  }
}

// Unlike normalizing, joining gives "." when nothing remains, as for {"a", "..", ".."}. Empty
// elements add nothing, and a later element with a leading slash does not restart the path: "a"
// and "/b" give "a/b".
TEST(PathAlgebra, Join) {
  const std::tuple<Algebra, Paths, const char*> cases[] = {
      {windows, {"a", "b", "..", "c"}, R"(a\c)"},
      {windows, {}, "."},
      {windows, {""}, "."},
      {windows, {"C:/dir/", "", "file"}, R"(C:\dir\file)"},
      {windows, {"a", "..", ".."}, "."},
      {posix, {"a", "b", "..", "c"}, "a/c"},
      {posix, {}, "."},
      {posix, {""}, "."},
      {posix, {"/usr/", "lib", "./x"}, "/usr/lib/x"},
      {posix, {"a", "/b"}, "a/b"},
  };
  for (const auto& [algebra, paths, expected] : cases) {
    EXPECT_EQ(join(algebra.syntax, paths), expected) << algebra.name << " " << ::testing::PrintToString(paths);
  }
}

// Works like a series of directory changes. From /work, "a/" leads to /work/a and "../b" then to
// /work/b. An absolute element replaces what came before, while "\top" on Windows replaces the
// path but keeps the current drive, giving C:\top. A verbatim current directory comes out as a
// plain drive path.
TEST(PathAlgebra, ResolveAppliesEachElementToTheCurrentDirectory) {
  const std::tuple<Algebra, const char*, Paths, const char*> cases[] = {
      {windows, R"(C:\work)", {}, R"(C:\work)"},
      {windows, R"(C:\work)", {"a", "..", "b"}, R"(C:\work\b)"},
      {windows, R"(C:\work)", {"a", R"(D:\x)", "y"}, R"(D:\x\y)"},
      {windows, R"(C:\work)", {R"(\top)"}, R"(C:\top)"},
      {windows, R"(\\?\C:\work)", {"a"}, R"(C:\work\a)"},
      {windows, R"(\\?\C:\work)", {"/top"}, R"(C:\top)"},
      {posix, "/work", {}, "/work"},
      {posix, "/work", {"a/", "../b"}, "/work/b"},
      {posix, "/work", {"a", "/etc", "x"}, "/etc/x"},
  };
  for (const auto& [algebra, current, paths, expected] : cases) {
    EXPECT_EQ(resolve(algebra.syntax, current, paths), expected) << algebra.name << " " << current;
  }
}

TEST(PathAlgebra, DirnameExtnameBasename) {
  struct Case {
    Algebra algebra;
    const char* path;
    Maybe dirname;
    Maybe extname;
    Maybe basename;
  };
  const Case cases[] = {
      {windows, R"(C:\dir\file.txt)", R"(C:\dir)", "txt", "file.txt"},
      {windows, R"(C:\dir\file)", R"(C:\dir)", std::nullopt, "file"},
      {windows, R"(C:\dir\)", R"(C:\)", std::nullopt, "dir"},
      {windows, R"(C:\)", std::nullopt, std::nullopt, std::nullopt},
      {windows, R"(\\server\share)", std::nullopt, std::nullopt, std::nullopt},
      {windows, "a/b.tar.gz", "a", "gz", "b.tar.gz"},
      {windows, "name", "", std::nullopt, "name"},
      {windows, R"(dir\..)", "dir", std::nullopt, std::nullopt},
      {posix, "/dir/file.txt", "/dir", "txt", "file.txt"},
      {posix, "/dir/.profile", "/dir", std::nullopt, ".profile"},
      {posix, "a/b./.", "a", "", "b."},
      {posix, "./a", ".", std::nullopt, "a"},
      {posix, "/", std::nullopt, std::nullopt, std::nullopt},
      {posix, "", std::nullopt, std::nullopt, std::nullopt},
      {posix, R"(C:\dir\file.txt)", "", "txt", R"(C:\dir\file.txt)"},
  };
  for (const auto& [algebra, path, expected_dirname, expected_extname, expected_basename] : cases) {
    EXPECT_EQ(dirname(algebra.syntax, path), expected_dirname) << algebra.name << " " << path;
    EXPECT_EQ(extname(algebra.syntax, path), expected_extname) << algebra.name << " " << path;
    // With nullopt as the ending the basename is returned whole; the next test covers removal.
    EXPECT_EQ(basename(algebra.syntax, path, std::nullopt), expected_basename) << algebra.name << " " << path;
  }
}

// The ending is compared as plain text, not as an extension: one that does not match leaves the
// name alone, and one equal to the whole name leaves an empty string, not nullopt.
TEST(PathAlgebra, BasenameRemovesTheGivenEnding) {
  const std::tuple<Algebra, const char*, const char*, const char*> cases[] = {
      {windows, R"(C:\dir\file.txt)", ".txt", "file"},
      {windows, R"(C:\dir\file.txt)", ".md", "file.txt"},
      {posix, "/dir/file.txt", ".txt", "file"},
      {posix, "/dir/file.txt", "file.txt", ""},
  };
  for (const auto& [algebra, path, ext, expected] : cases) {
    EXPECT_EQ(basename(algebra.syntax, path, ext), expected) << algebra.name << " " << path << " " << ext;
  }
}

// On Windows a drive or a leading separator alone is not enough: C:a depends on that drive's
// current directory and \a on the current drive. Share and device prefixes count as absolute.
// Under POSIX only the leading slash matters, so C:\a is a relative name.
TEST(PathAlgebra, IsAbsolute) {
  const std::tuple<Algebra, const char*, bool> cases[] = {
      {windows, R"(C:\a)", true},         {windows, "c:/", true},        {windows, R"(\\server\share)", true},
      {windows, R"(\\?\C:\a)", true},     {windows, R"(\\.\pipe\x)", true}, {windows, "C:a", false},
      {windows, R"(\a)", false},          {windows, "a", false},         {posix, "/a", true},
      {posix, "a/b", false},              {posix, R"(C:\a)", false},     {posix, "", false},
  };
  for (const auto& [algebra, path, expected] : cases) {
    EXPECT_EQ(is_absolute(algebra.syntax, path), expected) << algebra.name << " " << path;
  }
}

TEST(PathAlgebra, VerbatimPrefixGoesOnlyBeforeAPlainDrivePath) {
  const std::pair<const char*, const char*> cases[] = {
      {R"(\\?\C:\a\b)", R"(C:\a\b)"},
      {R"(\\?\C:\)", R"(C:\)"},
      {R"(\\?\C:)", R"(\\?\C:)"},
      {R"(\\?\C:\a\..\b)", R"(\\?\C:\a\..\b)"},
      {R"(\\?\C:\a/b)", R"(\\?\C:\a/b)"},
      {R"(\\?\UNC\s\share)", R"(\\?\UNC\s\share)"},
      {R"(C:\a)", R"(C:\a)"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(without_verbatim_prefix(input), expected) << input;
}

}  // namespace
}  // namespace questry::path
