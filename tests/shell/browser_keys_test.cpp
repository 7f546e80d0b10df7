#include "shell/browser_keys.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

constexpr KeyModifier none = KeyModifier::None;
constexpr KeyModifier shift = KeyModifier::Shift;
constexpr KeyModifier control = KeyModifier::Control;
constexpr KeyModifier alt = KeyModifier::Alt;

TEST(BrowserKeys, EachBrowserKeyHasItsAction) {
  const struct {
    KeyChord chord;
    BrowserAction action;
  } cases[] = {
      {{"F5", none}, BrowserAction::Reload},
      {{"r", control}, BrowserAction::Reload},
      {{"F5", control}, BrowserAction::HardReload},
      {{"F5", shift}, BrowserAction::HardReload},
      {{"r", control | shift}, BrowserAction::HardReload},
      {{"Left", alt}, BrowserAction::Back},
      {{"Right", alt}, BrowserAction::Forward},
      {{"Back", none}, BrowserAction::Back},
      {{"Forward", none}, BrowserAction::Forward},
      {{"f", control}, BrowserAction::Find},
      {{"F3", none}, BrowserAction::FindNext},
      {{"F3", shift}, BrowserAction::FindPrevious},
      {{"p", control}, BrowserAction::Print},
      {{"z", control}, BrowserAction::Undo},
      {{"z", control | shift}, BrowserAction::Redo},
      {{"y", control}, BrowserAction::Redo},
      {{"F11", none}, BrowserAction::ToggleFullscreen},
      {{"Escape", none}, BrowserAction::LeaveFullscreen},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(browser_action(c.chord), c.action)
        << c.chord.key << " with modifiers " << static_cast<int>(c.chord.modifiers);
  }
}

// Zoom and developer tools stay off; other modifiers make another key; plain letters type.
TEST(BrowserKeys, OtherChordsAreNoBrowserKey) {
  const KeyChord cases[] = {
      {"+", control},         {"=", control},         {"-", control},    {"0", control},        {"F12", none},
      {"i", control | shift}, {"j", control | shift}, {"u", control},    {"r", none},           {"r", alt},
      {"r", control | alt},   {"Left", none},         {"Left", control}, {"Left", alt | shift}, {"F5", alt},
      {"f", control | shift}, {"F3", control},        {"z", none},       {"z", control | alt},  {"y", control | shift},
      {"Escape", shift},      {"F11", control},       {"", none},        {"R", control},
  };
  for (const auto& chord : cases) {
    EXPECT_EQ(browser_action(chord), std::nullopt)
        << chord.key << " with modifiers " << static_cast<int>(chord.modifiers);
  }
}

TEST(BrowserKeys, OnlyTheFullscreenToggleActsBeforeThePage) {
  for (const auto action :
       {BrowserAction::Reload, BrowserAction::HardReload, BrowserAction::Back, BrowserAction::Forward,
        BrowserAction::Find, BrowserAction::FindNext, BrowserAction::FindPrevious, BrowserAction::Print,
        BrowserAction::Undo, BrowserAction::Redo, BrowserAction::LeaveFullscreen}) {
    EXPECT_FALSE(acts_before_page(action)) << static_cast<int>(action);
  }
  EXPECT_TRUE(acts_before_page(BrowserAction::ToggleFullscreen));
}

}  // namespace
}  // namespace questry::shell
