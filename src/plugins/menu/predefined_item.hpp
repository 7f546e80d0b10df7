#pragma once
// The predefined items a page may ask for in the "item" option.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/platform/menu_view.hpp"

namespace questry::plugins::menu {

// A separator, or an item whose action the platform performs itself.
struct PredefinedItem {
  std::optional<shell::MenuAction> action;  // none: a separator
  std::string text;                          // the default text
  bool operator==(const PredefinedItem&) const = default;
};

// Reads an item by name: Separator, Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize,
// Maximize, Fullscreen, CloseWindow, Quit. The application-menu items of other desktops
// (About, Hide, HideOthers, ShowAll, Services, BringAllToFront) and unknown names throw
// std::invalid_argument, which argument decoding reports.
void from_json(const nlohmann::json& json, PredefinedItem& item);

}  // namespace questry::plugins::menu
