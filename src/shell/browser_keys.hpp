#pragma once
// The browser's own keys the program keeps for the user around the page: reload, history,
// find, print, undo and redo, leaving fullscreen. Zoom and developer-tool keys are not among
// them: both stay off in this program.
#include <cstdint>
#include <optional>
#include <string_view>

namespace questry::shell {

enum class BrowserAction {
  Reload,
  HardReload,  // reload, bypassing the cache
  Back,
  Forward,
  Find,
  FindNext,
  FindPrevious,
  Print,
  Undo,
  Redo,
  ToggleFullscreen,
  LeaveFullscreen,
};

enum class KeyModifier : std::uint8_t { None = 0, Shift = 1, Control = 2, Alt = 4, Super = 8 };

constexpr KeyModifier operator|(KeyModifier a, KeyModifier b) {
  return static_cast<KeyModifier>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

// A key as the backend names it: a lower-case character for the keys that type one ("r",
// "+"), otherwise its name ("F5", "Left", "Escape", "Back"), with exactly the modifiers held.
struct KeyChord {
  std::string_view key;
  KeyModifier modifiers = KeyModifier::None;
};

// The action of a chord, if it is one of the browser's keys.
std::optional<BrowserAction> browser_action(const KeyChord& chord);

// Whether the program acts on the key before the page sees it. All other browser keys go to
// the page first and stay the page's when it handles them; the fullscreen toggle does not,
// so a page can never keep the user in a fullscreen window without a frame.
bool acts_before_page(BrowserAction action);

}  // namespace questry::shell
