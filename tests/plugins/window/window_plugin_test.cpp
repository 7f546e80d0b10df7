/*
 * Checks the window module's commands against fake windows on a fake platform. A command that
 * concerns a window is handed over by start() and answered when the platform's posted tasks run.
 * The call() helper does both steps, while a test about timing uses start() and run() itself. The
 * fixture opens two windows, "main" and "other", whose differing values show which one an answer
 * came from. The choice of a monitor for a window or a point is also tested directly, on plain
 * lists of monitors.
 */
#include "plugins/window/window_plugin.hpp"

#include <gtest/gtest.h>

#include "plugins/window/window_call.hpp"
#include "plugins/window/window_shapes.hpp"

namespace questry::plugins::window {
namespace {

// A label that was never opened and a window closed before its task ran both end in this answer.
const bridge::InvokeResponse not_found = bridge::InvokeResponse::error(window_not_found);

config::WindowSettings settings_for(std::string label) {
  config::WindowSettings settings;
  settings.label = std::move(label);
  return settings;
}

// Keeps handles to the fake windows, so a test can set what a window reports and read what a
// command did to it.
class WindowPluginTest : public ::testing::Test {
 protected:
  WindowPluginTest() {
    // Settings are complete before open(), which creates the window from them. The values set on
    // main afterwards are what the fake reports as its live state.
    auto settings = settings_for("main");
    settings.title = "Varnel Questry";
    settings.theme = config::Theme::Dark;
    settings.maximizable = false;
    settings.always_on_top = true;
    main = windows.open(settings);
    main->scale = 1.5;
    // Inner and outer values differ in both position and size, so a getter that reads the wrong
    // pair fails.
    main->inner_position = {108, 131};
    main->reported_outer_position = {100, 100};
    main->inner_size = {1200, 900};
    main->outer_size = {1216, 939};
    main->focused = true;
    main->shown = true;
    other = windows.open(settings_for("other"));
    other->inner_size = {640, 480};
  }

  std::optional<bridge::InvokeResponse> call(const std::string& command, bridge::Json body = bridge::Json::object(),
                                     const std::string& caller = "main") {
    // The qualified name is needed: inside the class a plain call would find this member and not
    // the free function.
    return window::call(plugin, windows, command, std::move(body), caller);
  }

  // Declared before plugin, because members are built in this order and plugin is constructed from
  // windows.
  FakeDirectory windows;
  WindowPlugin plugin{windows, "window script"};
  std::shared_ptr<testing::FakeWindow> main;
  std::shared_ptr<testing::FakeWindow> other;
};

TEST_F(WindowPluginTest, GettersAnswerWhatTheWindowReports) {
  // Title, theme, maximizable and always-on-top come from the settings passed to open(), while
  // scale, geometry, focus and visibility come from the values set on the fake. States the fixture
  // leaves alone, such as is_minimized, answer with their defaults.
  const std::pair<const char*, const char*> cases[] = {
      {"scale_factor", "1.5"},
      {"inner_position", R"({"x":108,"y":131})"},
      {"outer_position", R"({"x":100,"y":100})"},
      {"inner_size", R"({"width":1200,"height":900})"},
      {"outer_size", R"({"width":1216,"height":939})"},
      {"is_fullscreen", "false"},
      {"is_minimized", "false"},
      {"is_maximized", "false"},
      {"is_focused", "true"},
      {"is_decorated", "true"},
      {"is_resizable", "true"},
      {"is_maximizable", "false"},
      {"is_minimizable", "true"},
      {"is_closable", "true"},
      {"is_visible", "true"},
      {"is_enabled", "true"},
      {"is_always_on_top", "true"},
      {"title", R"("Varnel Questry")"},
      {"theme", R"("dark")"},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(call(command), json_answer(expected)) << command;
  // The settings of "other" name no theme, and it answers light.
  EXPECT_EQ(call("theme", {{"label", "other"}}), json_answer(R"("light")"));
}

TEST_F(WindowPluginTest, TheLabelSelectsTheWindowAndDefaultsToTheCaller) {
  const bridge::InvokeResponse main_size = json_answer(R"({"width":1200,"height":900})");
  const bridge::InvokeResponse other_size = json_answer(R"({"width":640,"height":480})");
  // An absent or null label falls back to the caller, so the same empty body gives 1200x900 from
  // "main" and 640x480 from "other". A label that is given wins over the caller, and its case
  // matters: "Main" is not found.
  const std::tuple<bridge::Json, const char*, bridge::InvokeResponse> cases[] = {
      {bridge::Json::object(), "main", main_size},
      {{{"label", ""}}, "main", main_size},
      {{{"label", nullptr}}, "main", main_size},
      {{{"label", "other"}}, "main", other_size},
      {bridge::Json::object(), "other", other_size},
      {{{"label", "main"}}, "other", main_size},
      {{{"label", "nosuch"}}, "main", not_found},
      {{{"label", "Main"}}, "main", not_found},
  };
  for (const auto& [body, caller, expected] : cases) {
    EXPECT_EQ(call("inner_size", body, caller), expected) << body.dump() << " from " << caller;
  }
}

TEST_F(WindowPluginTest, ArgumentsOfTheWrongTypeFail) {
  // These cover a number for a label, a string for a coordinate and a missing y. The check asks
  // just for an error answer and leaves its wording open.
  const std::pair<const char*, bridge::Json> cases[] = {
      {"inner_size", {{"label", 7}}},
      {"monitor_from_point", {{"x", "1"}, {"y", 2}}},
      {"monitor_from_point", {{"x", 1}}},
  };
  for (const auto& [command, body] : cases) {
    const auto answer = call(command, body);
    ASSERT_TRUE(answer) << command;
    EXPECT_EQ(answer->kind, bridge::InvokeResponse::Kind::Error) << body.dump();
  }
}

TEST_F(WindowPluginTest, AWindowIsLookedUpWhenTheCommandRuns) {
  std::optional<bridge::InvokeResponse> answer;
  ASSERT_TRUE(start(plugin, windows, "title", bridge::Json::object(), "other", answer));
  // The command is accepted but only queued, so there is no answer until the posted tasks run.
  EXPECT_FALSE(answer);
  // Closing between start() and run() is the point of the test: a window looked up when the call
  // arrived would leave the task with a pointer to a destroyed window.
  windows.close("other");
  windows.fake.run([] {});
  EXPECT_EQ(answer, not_found);
}

TEST_F(WindowPluginTest, GetAllWindowsAnswersAtOnce) {
  std::optional<bridge::InvokeResponse> answer;
  ASSERT_TRUE(start(plugin, windows, "get_all_windows", bridge::Json::object(), "main", answer));
  // No run() comes first, so the answer was given inside handle(). The directory keeps its windows
  // in a map sorted by label, which puts "main" before "other".
  EXPECT_EQ(answer, json_answer(R"(["main","other"])"));
}

TEST_F(WindowPluginTest, ToggleMaximizeActsOnResizableWindowsOnly) {
  auto fixed = settings_for("fixed");
  // Has to be set before open(), which creates the window from these settings.
  fixed.resizable = false;
  const auto fixed_window = windows.open(fixed);
  // main goes to maximized and back, although the fixture made it not maximizable, so resizable
  // alone decides. The fixed window stays as it was both times, yet the command still answers
  // success with null.
  const std::tuple<const char*, std::shared_ptr<testing::FakeWindow>, bool, bool> cases[] = {
      {"main", main, true, false},
      {"fixed", fixed_window, false, false},
  };
  for (const auto& [label, window, after_first, after_second] : cases) {
    EXPECT_EQ(call("internal_toggle_maximize", {{"label", label}}), bridge::InvokeResponse::ok(nullptr)) << label;
    EXPECT_EQ(window->maximized, after_first) << label;
    call("internal_toggle_maximize", {{"label", label}});
    EXPECT_EQ(window->maximized, after_second) << label;
  }
}

TEST_F(WindowPluginTest, CommandsWithoutAHostSideAreNotHandled) {
  // For these names handle() returns false and call() gives nothing, which is different from an
  // error answer.
  for (const char* command : {"activity_name", "scene_identifier", "set_title", "maximize", "set_badge_label"}) {
    EXPECT_EQ(call(command), std::nullopt) << command;
  }
}

TEST_F(WindowPluginTest, CursorPositionIsThePointerOrTheSystemsFailure) {
  // Until a test sets the cursor, the fake platform reports a failure, and its text becomes the
  // answer.
  EXPECT_EQ(call("cursor_position"), bridge::InvokeResponse::error("no pointer device"));
  // Coordinates are floating point, so the whole number -3 is written as -3.0 in the JSON.
  windows.fake.cursor = shell::CursorPosition{10.5, -3};
  EXPECT_EQ(call("cursor_position"), json_answer(R"({"x":10.5,"y":-3.0})"));
}

TEST_F(WindowPluginTest, MonitorsAnswerInTheirShape) {
  // The second monitor gives no work area, so its answer repeats the full bounds there. Its
  // negative y must come through with its sign.
  windows.fake.monitor_list = {
      shell::Monitor{"left", {{0, 0}, {1920, 1080}}, shell::PhysicalRect{{0, 0}, {1920, 1040}}, 1.0},
      shell::Monitor{"", {{1920, -200}, {2560, 1440}}, std::nullopt, 2.0},
  };
  windows.fake.primary_index = 1;
  const std::string left =
      R"({"name":"left","size":{"width":1920,"height":1080},"position":{"x":0,"y":0},)"
      R"("workArea":{"position":{"x":0,"y":0},"size":{"width":1920,"height":1040}},"scaleFactor":1.0})";
  const std::string right =
      R"({"name":null,"size":{"width":2560,"height":1440},"position":{"x":1920,"y":-200},)"
      R"("workArea":{"position":{"x":1920,"y":-200},"size":{"width":2560,"height":1440}},"scaleFactor":2.0})";
  // The current monitor is the caller's: main starts at 100,100 and its outer size reaches 1316 by
  // 1039, which lies wholly within the left one. The primary monitor follows primary_index, so it
  // can be a different one.
  const std::pair<const char*, std::string> cases[] = {
      {"current_monitor", left},
      {"primary_monitor", right},
      {"available_monitors", "[" + left + "," + right + "]"},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(call(command), json_answer(expected)) << command;

  // Index 2 lies past the two entries, so there is no primary monitor, and the answer is a
  // successful null and not an error.
  windows.fake.primary_index = 2;
  EXPECT_EQ(call("primary_monitor"), bridge::InvokeResponse::ok(nullptr));
}

TEST(WindowMonitorChoice, TheCurrentMonitorHoldsTheLargestPartOfTheWindow) {
  const std::vector<shell::Monitor> monitors{
      shell::Monitor{"left", {{0, 0}, {1000, 1000}}, std::nullopt, 1.0},
      shell::Monitor{"right", {{1000, 0}, {1000, 1000}}, std::nullopt, 1.0},
  };
  // The monitors meet at x = 1000. A window 400 wide at 700 has 300 columns on the left one and
  // 100 on the right, and at 900 this is reversed. At -500,900 only a 100x100 corner touches a
  // monitor, yet that is enough to choose it. A window that starts at 2000, the right edge,
  // overlaps nothing, and neither does one of zero size.
  const std::pair<shell::PhysicalRect, std::optional<std::string>> cases[] = {
      {{{100, 100}, {400, 300}}, "left"},
      {{{700, 100}, {400, 300}}, "left"},
      {{{900, 100}, {400, 300}}, "right"},
      {{{800, 100}, {400, 300}}, "left"},  // an even split goes to the earlier monitor
      {{{-500, 900}, {600, 600}}, "left"},
      {{{2000, 0}, {400, 300}}, std::nullopt},
      {{{100, 100}, {0, 0}}, std::nullopt},
  };
  for (const auto& [window, expected] : cases) {
    const auto found = monitor_mostly_under(window, monitors);
    EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, expected) << window.position.x;
  }
}

TEST(WindowMonitorChoice, APointBelongsToTheMonitorWhosePixelsHoldIt) {
  const std::vector<shell::Monitor> monitors{
      shell::Monitor{"left", {{0, 0}, {1000, 1000}}, std::nullopt, 1.0},
      shell::Monitor{"right", {{1000, 0}, {1000, 1000}}, std::nullopt, 1.0},
  };
  // A monitor holds its left and top edges but not its right and bottom ones: 999.9 is still left,
  // 1000 is right, and 2000 belongs to none. The value -0.5 would become 0 if it were cut to an
  // integer before the comparison, and so land on the left monitor. 1e12 does not fit a 32-bit
  // integer and must still find nothing.
  const std::tuple<double, double, std::optional<std::string>> cases[] = {
      {0, 0, "left"},          {999.9, 500, "left"},   {1000, 500, "right"}, {1999, 999, "right"},
      {2000, 0, std::nullopt}, {-0.5, 0, std::nullopt}, {1e12, 0, std::nullopt},
  };
  for (const auto& [x, y, expected] : cases) {
    const auto found = monitor_containing(x, y, monitors);
    EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, expected) << x << "," << y;
  }
}

TEST_F(WindowPluginTest, MonitorFromPointReadsTheDesktopCoordinates) {
  // A point outside the monitors is a successful null, not an error.
  EXPECT_EQ(call("monitor_from_point", {{"x", 5000}, {"y", 0}}), bridge::InvokeResponse::ok(nullptr));
  // Whole and fractional numbers are both accepted as coordinates. The fake's default monitor is
  // the one found.
  const auto found = call("monitor_from_point", {{"x", 10}, {"y", 10.5}});
  ASSERT_TRUE(found);
  EXPECT_EQ(bridge::Json::parse(found->payload)["name"], "primary");
}

}  // namespace
}  // namespace questry::plugins::window
