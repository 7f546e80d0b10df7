#pragma once
// Keyboard accelerators as pages write them: modifiers and one key joined by "+", such as
// "CmdOrCtrl+Shift+S" or "Alt+F4"; names are compared without regard to case.
#include <string_view>

#include "base/result.hpp"
#include "shell/platform/menu_view.hpp"

namespace questry::plugins::menu {

// Modifiers: Ctrl/Control, CmdOrCtrl and its spellings (Control here), Shift, Alt/Option,
// Super/Cmd/Command/Meta. Keys: letters, digits, F1..F24, the named keys (Enter, Tab,
// Space, Backspace, Delete, Insert, Home, End, PageUp, PageDown, the arrows, Escape) and the
// punctuation keys by name or sign. Fails with "invalid accelerator `{text}`: {reason}".
Result<shell::MenuAccelerator> parse_accelerator(std::string_view text);

}  // namespace questry::plugins::menu
