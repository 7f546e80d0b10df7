/*
 * Sends commands to PathPlugin through call() and compares the complete answers, error texts
 * included. The folder lookup and the current directory are passed in as functions, so the answers
 * do not depend on the machine's real folders. make_plugin builds the plugin with the POSIX
 * syntax, and one test builds it with the Windows syntax to show that the answers follow the
 * syntax given.
 */
#include "plugins/path/path_plugin.hpp"

#include <gtest/gtest.h>

#include <map>

#include "base/path/posix_path.hpp"
#include "base/path/windows_path.hpp"
#include "plugin_call.hpp"

namespace questry::plugins {
namespace {

// Directories 13 to 17 carry this as a path component below a system folder.
constexpr std::string_view identifier = "com.example.app";

namespace fs = std::filesystem;

// The system's folders, each at the root under a name of its own; absent ones are not found.
os::FolderLookup folders_at_the_root(std::map<os::BaseFolder, std::string> names) {
  // The closure owns the map, so the lookup stays valid after the caller's argument is gone.
  return [names = std::move(names)](os::BaseFolder folder) -> std::optional<fs::path> {
    const auto found = names.find(folder);
    if (found == names.end()) return std::nullopt;
    return fs::path("/") / found->second;
  };
}

// The names all differ, so a directory number tied to the wrong folder shows up in the answer.
const std::map<os::BaseFolder, std::string> every_folder = {
    {os::BaseFolder::LocalData, "local"}, {os::BaseFolder::RoamingData, "roaming"},
    {os::BaseFolder::Config, "config"},   {os::BaseFolder::Cache, "cache"},
    {os::BaseFolder::Home, "home"},       {os::BaseFolder::Temp, "temp"},
    {os::BaseFolder::Runtime, "run"},     {os::BaseFolder::Executables, "bin"},
    {os::BaseFolder::Fonts, "fonts"},     {os::BaseFolder::Desktop, "desktop"},
    {os::BaseFolder::Documents, "documents"}, {os::BaseFolder::Downloads, "downloads"},
    {os::BaseFolder::Music, "music"},     {os::BaseFolder::Pictures, "pictures"},
    {os::BaseFolder::Public, "public"},   {os::BaseFolder::Templates, "templates"},
    {os::BaseFolder::Videos, "videos"},
};

// By default no system folder is found and the current directory reads as /work, so a test passes
// in only what it is about. The /opt/questry below needs no lookup and comes back as directory 11.
PathPlugin make_plugin(os::FolderLookup folders = folders_at_the_root({}),
                       CurrentDirectory current = [] { return Result<std::string>("/work"); }) {
  return PathPlugin(path::posix_syntax, {std::move(folders), std::string(identifier), "/opt/questry"},
                    std::move(current), "path script");
}

bridge::InvokeResponse path_result(const char* text) { return bridge::InvokeResponse::ok(text); }
bridge::InvokeResponse path_error(std::string_view text) { return bridge::InvokeResponse::error(text); }

TEST(PathPlugin, IsThePathModuleWithTheGivenScript) {
  PathPlugin plugin = make_plugin();
  EXPECT_EQ(plugin.name(), "path");
  EXPECT_EQ(plugin.initialization_script(), "path script");
  // The plugin does not handle "sep", and call() reports that as no answer at all, which differs
  // from an error answer.
  EXPECT_EQ(call(plugin, "sep"), std::nullopt);
}

TEST(PathPlugin, AnswersEachCommandWithThePosixAlgebra) {
  PathPlugin plugin = make_plugin();
  // normalize turns a/./b/../c/ into a/c/: the dot goes, the double dot removes b, and the
  // trailing slash stays. join normalizes its result as well, and gives "." for an empty list.
  // resolve starts at the current directory, so x and ../y lead from /work/x to /work/y. A null
  // ext counts as none, and /dir/.. has no basename because its last component names no entry. A
  // missing key and a value of the wrong type both name the argument and the command, but end in
  // different texts.
  const std::tuple<const char*, bridge::Json, bridge::InvokeResponse> cases[] = {
      {"normalize", {{"path", "a/./b/../c/"}}, path_result("a/c/")},
      {"normalize", {{"path", "."}}, path_result(".")},
      {"join", {{"paths", {"a", "b", "..", "c"}}}, path_result("a/c")},
      {"join", {{"paths", bridge::Json::array()}}, path_result(".")},
      {"resolve", {{"paths", {"x", "../y"}}}, path_result("/work/y")},
      {"dirname", {{"path", "/dir/file.txt"}}, path_result("/dir")},
      {"dirname", {{"path", "/"}}, path_error("path does not have a parent")},
      {"extname", {{"path", "/dir/file.txt"}}, path_result("txt")},
      {"extname", {{"path", "/dir/file"}}, path_error("path does not have an extension")},
      {"basename", {{"path", "/dir/file.txt"}, {"ext", ".txt"}}, path_result("file")},
      {"basename", {{"path", "/dir/file.txt"}, {"ext", nullptr}}, path_result("file.txt")},
      {"basename", {{"path", "/dir/.."}}, path_error("path does not have a basename")},
      {"is_absolute", {{"path", "/dir"}}, bridge::InvokeResponse::ok(true)},
      {"is_absolute", {{"path", "dir"}}, bridge::InvokeResponse::ok(false)},
      {"normalize", bridge::Json::object(),
       path_error("invalid args `path` for command `normalize`: command normalize missing required key path")},
      {"join",
       {{"paths", "a"}},
       path_error("invalid args `paths` for command `join`: [json.exception.type_error.302] type must be array, but is "
             "string")},
      {"basename",
       {{"path", "a"}, {"ext", 1}},
       path_error("invalid args `ext` for command `basename`: [json.exception.type_error.302] type must be string, but is "
             "number")},
  };
  for (const auto& [command, body, expected] : cases) EXPECT_EQ(call(plugin, command, body), expected) << command << body;
}

// The commands follow the algebra they are given: the Windows one for the Windows program.
TEST(PathPlugin, AnswersWithTheWindowsAlgebraWhenGivenIt) {
  PathPlugin plugin(path::windows_syntax, {folders_at_the_root({}), std::string(identifier), "C:\\Questry"},
                    [] { return Result<std::string>("C:\\work"); }, "path script");
  // \dir starts with a separator but has no drive, so it is not absolute here, while C:\dir is.
  // resolve goes from C:\work through x and back up to C:\work\y.
  const std::tuple<const char*, bridge::Json, bridge::InvokeResponse> cases[] = {
      {"join", {{"paths", {"a", "b", "..", "c"}}}, path_result("a\\c")},
      {"resolve", {{"paths", {"x", "..\\y"}}}, path_result("C:\\work\\y")},
      {"is_absolute", {{"path", "C:\\dir"}}, bridge::InvokeResponse::ok(true)},
      {"is_absolute", {{"path", "\\dir"}}, bridge::InvokeResponse::ok(false)},
      {"dirname", {{"path", "C:\\dir\\file.txt"}}, path_result("C:\\dir")},
  };
  for (const auto& [command, body, expected] : cases) EXPECT_EQ(call(plugin, command, body), expected) << command << body;
}

TEST(PathPlugin, ResolveFailsWhenTheCurrentDirectoryCannotBeRead) {
  // The reason given by the current-directory function must survive: it follows the plugin's own
  // prefix in the answer.
  PathPlugin plugin = make_plugin(folders_at_the_root({}), [] { return Result<std::string>(fail("No such file or directory")); });
  EXPECT_EQ(call(plugin, "resolve", {{"paths", {"a"}}}), path_error("failed to read current dir: No such file or directory"));
}

TEST(PathPlugin, ResolvesEachBaseDirectoryFromItsSystemFolder) {
  PathPlugin plugin = make_plugin(folders_at_the_root(every_folder));
  // Expected texts pass through fs::path so that joined ones, such as "/config" / app, get the
  // separator of the host the test runs on.
  const auto at = [](fs::path path) { return path.string(); };
  const fs::path app = identifier;
  // Numbers 13 to 16 are the system folders of 3, 4, 5 and 2 with the identifier appended, and 17
  // adds "logs" below the local data folder of 15. Number 11 is the fixed folder from make_plugin.
  // The rest map straight to one system folder.
  const std::pair<int, std::string> cases[] = {
      {1, at("/music")},
      {2, at("/cache")},
      {3, at("/config")},
      {4, at("/roaming")},
      {5, at("/local")},
      {6, at("/documents")},
      {7, at("/downloads")},
      {8, at("/pictures")},
      {9, at("/public")},
      {10, at("/videos")},
      {11, at("/opt/questry")},
      {12, at("/temp")},
      {13, at("/config" / app)},
      {14, at("/roaming" / app)},
      {15, at("/local" / app)},
      {16, at("/cache" / app)},
      {17, at("/local" / app / "logs")},
      {18, at("/desktop")},
      {19, at("/bin")},
      {20, at("/fonts")},
      {21, at("/home")},
      {22, at("/run")},
      {23, at("/templates")},
  };
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(call(plugin, "resolve_directory", {{"directory", number}}), bridge::InvokeResponse::ok(expected))
        << number;
  }
}

TEST(PathPlugin, ResolveDirectoryJoinsThePathAndReportsWhatItCannotFind) {
  // The error lists the accepted numbers, so this text has to grow along with them. The cases 0
  // and 24 sit just outside the two ends.
  const std::string expected_numbers =
      "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23";
  const std::string prefix = "invalid args `directory` for command `resolve_directory`: ";
  // With Home as the one known folder, 21 resolves, while 22 is a valid number whose folder cannot
  // be found.
  PathPlugin plugin = make_plugin(folders_at_the_root({{os::BaseFolder::Home, "home"}}));
  // An absolute path replaces the base, so 21 with /etc gives /etc and not /home/etc, and a null
  // path leaves the base as it is. A number outside the range is an argument error that names the
  // key, whereas a valid number without a folder gives the plain "unknown path".
  const std::tuple<bridge::Json, bridge::InvokeResponse> cases[] = {
      {{{"directory", 21}, {"path", "notes/a.txt"}}, path_result("/home/notes/a.txt")},
      {{{"directory", 21}, {"path", "/etc"}}, path_result("/etc")},
      {{{"directory", 21}, {"path", nullptr}}, path_result("/home")},
      {{{"directory", 22}}, path_error("unknown path")},
      {{{"directory", 0}}, path_error(prefix + "invalid value: 0, expected one of: " + expected_numbers)},
      {{{"directory", 24}}, path_error(prefix + "invalid value: 24, expected one of: " + expected_numbers)},
      {bridge::Json::object(), path_error(prefix + "command resolve_directory missing required key directory")},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(call(plugin, "resolve_directory", body), expected) << body;

  PathPlugin homeless = make_plugin();
  // 13 and 17 are built on the config and local data folders, so they must fail together with
  // those and not shrink to a relative path made of the identifier.
  for (int number : {1, 2, 13, 17, 21}) {
    EXPECT_EQ(call(homeless, "resolve_directory", {{"directory", number}}), path_error("unknown path")) << number;
  }
}

}  // namespace
}  // namespace questry::plugins
