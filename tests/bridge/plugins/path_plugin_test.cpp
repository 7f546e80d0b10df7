#include "bridge/plugins/path/path_plugin.hpp"

#include <gtest/gtest.h>

#include <map>

#include "plugin_call.hpp"

namespace questry::bridge::plugins::path {
namespace {

constexpr std::string_view identifier = "com.example.app";

os::EnvironmentReader reader(std::map<std::string, std::string, std::less<>> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

PathPlugin make_plugin(os::EnvironmentReader environment, CurrentDirectory current = [] { return Result<std::string>("/work"); }) {
  return PathPlugin({std::move(environment), std::string(identifier), "/opt/questry"}, std::move(current), "path script");
}

InvokeResponse ok(const char* text) { return InvokeResponse::ok(text); }
InvokeResponse error(std::string_view text) { return InvokeResponse::error(text); }

TEST(PathPlugin, IsThePathModuleWithTheGivenScript) {
  PathPlugin plugin = make_plugin(reader({}));
  EXPECT_EQ(plugin.name(), "path");
  EXPECT_EQ(plugin.initialization_script(), "path script");
  EXPECT_EQ(call(plugin, "sep"), std::nullopt);
}

TEST(PathPlugin, AnswersEachCommandWithThePosixAlgebra) {
  PathPlugin plugin = make_plugin(reader({}));
  const std::tuple<const char*, Json, InvokeResponse> cases[] = {
      {"normalize", {{"path", "a/./b/../c/"}}, ok("a/c/")},
      {"normalize", {{"path", "."}}, ok(".")},
      {"join", {{"paths", {"a", "b", "..", "c"}}}, ok("a/c")},
      {"join", {{"paths", Json::array()}}, ok(".")},
      {"resolve", {{"paths", {"x", "../y"}}}, ok("/work/y")},
      {"dirname", {{"path", "/dir/file.txt"}}, ok("/dir")},
      {"dirname", {{"path", "/"}}, error("path does not have a parent")},
      {"extname", {{"path", "/dir/file.txt"}}, ok("txt")},
      {"extname", {{"path", "/dir/file"}}, error("path does not have an extension")},
      {"basename", {{"path", "/dir/file.txt"}, {"ext", ".txt"}}, ok("file")},
      {"basename", {{"path", "/dir/file.txt"}, {"ext", nullptr}}, ok("file.txt")},
      {"basename", {{"path", "/dir/.."}}, error("path does not have a basename")},
      {"is_absolute", {{"path", "/dir"}}, InvokeResponse::ok(true)},
      {"is_absolute", {{"path", "dir"}}, InvokeResponse::ok(false)},
      {"normalize", Json::object(), error("invalid args `path` for command `normalize`: command normalize missing required key path")},
      {"join", {{"paths", "a"}}, error("invalid args `paths` for command `join`: [json.exception.type_error.302] type must be array, but is string")},
      {"basename", {{"path", "a"}, {"ext", 1}}, error("invalid args `ext` for command `basename`: [json.exception.type_error.302] type must be string, but is number")},
  };
  for (const auto& [command, body, expected] : cases) EXPECT_EQ(call(plugin, command, body), expected) << command << body;
}

TEST(PathPlugin, ResolveFailsWhenTheCurrentDirectoryCannotBeRead) {
  PathPlugin plugin = make_plugin(reader({}), [] { return Result<std::string>(fail("No such file or directory")); });
  EXPECT_EQ(call(plugin, "resolve", {{"paths", {"a"}}}), error("failed to read current dir: No such file or directory"));
}

TEST(PathPlugin, ResolvesTheBaseDirectoriesFromTheXdgFolders) {
  PathPlugin plugin = make_plugin(reader({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_MUSIC_DIR", "/media/music"},
                                          {"XDG_RUNTIME_DIR", "/run/user/1000"}, {"TMPDIR", "/var/tmp"}}));
  const std::pair<int, const char*> cases[] = {
      {1, "/media/music"},
      {2, "/home/ann/.cache"},
      {3, "/cfg"},
      {4, "/home/ann/.local/share"},
      {5, "/home/ann/.local/share"},
      {6, "/home/ann/Documents"},
      {7, "/home/ann/Downloads"},
      {8, "/home/ann/Pictures"},
      {9, "/home/ann/Public"},
      {10, "/home/ann/Videos"},
      {11, "/opt/questry"},
      {12, "/var/tmp"},
      {13, "/cfg/com.example.app"},
      {14, "/home/ann/.local/share/com.example.app"},
      {15, "/home/ann/.local/share/com.example.app"},
      {16, "/home/ann/.cache/com.example.app"},
      {17, "/home/ann/.local/share/com.example.app/logs"},
      {18, "/home/ann/Desktop"},
      {19, "/home/ann/.local/bin"},
      {20, "/home/ann/.local/share/fonts"},
      {21, "/home/ann"},
      {22, "/run/user/1000"},
      {23, "/home/ann/Templates"},
  };
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(call(plugin, "resolve_directory", {{"directory", number}}), ok(expected)) << number;
  }
}

TEST(PathPlugin, ResolveDirectoryJoinsThePathAndReportsWhatItCannotFind) {
  const std::string expected_numbers =
      "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23";
  const std::string prefix = "invalid args `directory` for command `resolve_directory`: ";
  PathPlugin plugin = make_plugin(reader({{"HOME", "/home/ann"}}));
  const std::tuple<Json, InvokeResponse> cases[] = {
      {{{"directory", 21}, {"path", "notes/a.txt"}}, ok("/home/ann/notes/a.txt")},
      {{{"directory", 21}, {"path", "/etc"}}, ok("/etc")},
      {{{"directory", 21}, {"path", nullptr}}, ok("/home/ann")},
      {{{"directory", 22}}, error("unknown path")},
      {{{"directory", 0}}, error(prefix + "invalid value: 0, expected one of: " + expected_numbers)},
      {{{"directory", 24}}, error(prefix + "invalid value: 24, expected one of: " + expected_numbers)},
      {Json::object(), error(prefix + "command resolve_directory missing required key directory")},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(call(plugin, "resolve_directory", body), expected) << body;

  PathPlugin homeless = make_plugin(reader({}));
  for (int number : {1, 2, 13, 17, 21}) {
    EXPECT_EQ(call(homeless, "resolve_directory", {{"directory", number}}), error("unknown path")) << number;
  }
}

}  // namespace
}  // namespace questry::bridge::plugins::path
