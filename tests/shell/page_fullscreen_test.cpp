#include "shell/page_fullscreen.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(PageFullscreen, TheWindowReturnsToItsOwnStateWhenTheElementLeaves) {
  for (const bool own : {false, true}) {
    PageFullscreen fullscreen;
    EXPECT_EQ(fullscreen.own(own), own);
    EXPECT_TRUE(fullscreen.page_changed(true, own)) << own;
    // What the window shows now is the element's, not its own.
    EXPECT_EQ(fullscreen.own(true), own);
    EXPECT_EQ(fullscreen.page_changed(false, true), own);
    EXPECT_EQ(fullscreen.own(false), false) << "after the element, the window's state is what it shows";
    EXPECT_EQ(fullscreen.own(true), true);
  }
}

TEST(PageFullscreen, ASecondElementKeepsTheStateFromBeforeTheFirst) {
  PageFullscreen fullscreen;
  EXPECT_TRUE(fullscreen.page_changed(true, false));
  EXPECT_TRUE(fullscreen.page_changed(true, true));
  EXPECT_FALSE(fullscreen.own(true));
  EXPECT_FALSE(fullscreen.page_changed(false, true));
}

TEST(PageFullscreen, SettingTheWindowWhileAnElementHoldsItIsWhereItReturns) {
  const struct {
    bool before;
    bool set;
  } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (const auto& c : cases) {
    PageFullscreen fullscreen;
    fullscreen.page_changed(true, c.before);
    fullscreen.window_set(c.set);
    EXPECT_EQ(fullscreen.own(true), c.set);
    EXPECT_EQ(fullscreen.page_changed(false, true), c.set);
  }
  // Without an element, the window's state is simply what it shows.
  PageFullscreen fullscreen;
  fullscreen.window_set(true);
  EXPECT_FALSE(fullscreen.own(false));
  EXPECT_FALSE(fullscreen.page_changed(false, false));
}

}  // namespace
}  // namespace questry::shell
