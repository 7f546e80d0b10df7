#include "shell/centering.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

// A Windows frame of the standard overlapped style: 8 on the sides, 31 on top.
constexpr FrameExtents windows_frame{8, 8, 31, 8};

Monitor monitor(PhysicalRect rect, std::optional<PhysicalRect> work_area, double scale) {
  return Monitor{"m", rect, work_area, scale};
}

TEST(Centering, PlacesTheWindowInTheWorkAreaCountingSidesAndTop) {
  struct Case {
    const char* name;
    Monitor monitor;
    std::optional<FrameExtents> frame;
    PhysicalSize size;
    PhysicalPosition position;
  };
  const Case cases[] = {
      {"100 %", monitor({{0, 0}, {1920, 1080}}, PhysicalRect{{0, 0}, {1920, 1040}}, 1.0), windows_frame, {1336, 891},
       {292, 74}},
      {"150 %", monitor({{0, 0}, {2880, 1620}}, PhysicalRect{{0, 0}, {2880, 1560}}, 1.5), windows_frame,
       {1980 + 16, 1290 + 31}, {(2880 - 1996) / 2, (1560 - 1321) / 2}},
      {"undecorated", monitor({{0, 0}, {1920, 1080}}, PhysicalRect{{0, 0}, {1920, 1040}}, 1.0), std::nullopt,
       {1320, 860}, {300, 90}},
      {"no work area", monitor({{100, 50}, {1920, 1080}}, std::nullopt, 1.0), FrameExtents{1, 1, 20, 5},
       {1322, 880}, {100 + 299, 50 + 100}},
  };
  for (const auto& c : cases) {
    const auto placement = center_window(LogicalSize{1320, 860}, c.monitor, c.frame);
    EXPECT_EQ(placement.window_size, c.size) << c.name;
    EXPECT_FALSE(placement.made_smaller) << c.name;
    EXPECT_EQ(placement.inner_size, (PhysicalSize{c.size.width - (c.frame ? c.frame->left + c.frame->right : 0),
                                                  c.size.height - (c.frame ? c.frame->top : 0)}))
        << c.name;
    EXPECT_EQ(placement.position, c.position) << c.name;
    EXPECT_DOUBLE_EQ(placement.logical_position.x, c.position.x / c.monitor.scale_factor) << c.name;
    EXPECT_DOUBLE_EQ(placement.logical_position.y, c.position.y / c.monitor.scale_factor) << c.name;
  }
}

TEST(Centering, AWindowLargerThanTheWorkAreaIsMadeToFitWithItsTitleBarOnScreen) {
  struct Case {
    const char* name;
    Monitor monitor;
    std::optional<LogicalSize> minimum;
    PhysicalSize inner;
    PhysicalPosition position;
  };
  const Case cases[] = {
      // 1320 x 860 at 150 % is 1980 x 1290 before the frame: it would start 121 pixels above the screen.
      {"150 % on 1920 x 1080", monitor({{0, 0}, {1920, 1080}}, PhysicalRect{{0, 0}, {1920, 1040}}, 1.5), std::nullopt,
       {1920 - 16, 1040 - 31 - 8}, {0, 0}},
      {"one side only", monitor({{0, 0}, {2400, 1000}}, PhysicalRect{{0, 40}, {2400, 880}}, 1.0), std::nullopt,
       {1320, 880 - 31 - 8}, {(2400 - 1336) / 2, 40}},
      // Never below the smallest size the window allows; it then starts at the area's corner.
      {"the minimum wins", monitor({{100, 0}, {1280, 800}}, PhysicalRect{{100, 0}, {1280, 800}}, 1.5),
       LogicalSize{940, 620}, {1410, 930}, {100, 0}},
  };
  for (const auto& c : cases) {
    const auto placement = center_window(LogicalSize{1320, 860}, c.monitor, windows_frame, c.minimum);
    EXPECT_EQ(placement.inner_size, c.inner) << c.name;
    EXPECT_EQ(placement.position, c.position) << c.name;
    EXPECT_TRUE(placement.made_smaller) << c.name;
  }
}

TEST(Centering, WithoutASizeAssumes800By600PhysicalPixels) {
  const auto placement = center_window(std::nullopt, monitor({{0, 0}, {1000, 800}}, std::nullopt, 2.0), std::nullopt);
  EXPECT_EQ(placement.window_size, (PhysicalSize{800, 600}));
  EXPECT_EQ(placement.position, (PhysicalPosition{100, 100}));
}

TEST(Centering, ChoosesTheMonitorHoldingTheConfiguredPositionElseThePrimary) {
  const std::vector<Monitor> monitors{
      Monitor{"left", {{0, 0}, {1920, 1080}}, std::nullopt, 1.0},
      Monitor{"right", {{1920, 0}, {3840, 2160}}, std::nullopt, 2.0},
  };
  EXPECT_EQ(centering_monitor(monitors, monitors[0], LogicalPosition{2000, 100})->name, "right");
  EXPECT_EQ(centering_monitor(monitors, monitors[0], LogicalPosition{100, 100})->name, "left");
  EXPECT_EQ(centering_monitor(monitors, monitors[1], std::nullopt)->name, "right");
  EXPECT_EQ(centering_monitor(monitors, monitors[0], LogicalPosition{-5000, 0})->name, "left");
  EXPECT_FALSE(centering_monitor({}, std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace questry::shell
