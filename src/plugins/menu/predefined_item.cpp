/*
 * Turns the name of a predefined item into its action and default text, telling names this
 * platform lacks apart from names that are unknown.
 */
#include "plugins/menu/predefined_item.hpp"

#include <array>
#include <stdexcept>
#include <string_view>

namespace questry::plugins::menu {
namespace {

struct PredefinedRow {
  std::string_view name;
  std::optional<shell::MenuAction> action;
  std::string_view text;
};

using enum shell::MenuAction;
// "SelectAll" gives the SelectAll action with the text "Select All". Separator has no action,
// which is how entry_of in menu_object.cpp recognizes it.
constexpr std::array<PredefinedRow, 12> available{{
    {"Separator", std::nullopt, ""},
    {"Copy", Copy, "Copy"},
    {"Cut", Cut, "Cut"},
    {"Paste", Paste, "Paste"},
    {"SelectAll", SelectAll, "Select All"},
    {"Undo", Undo, "Undo"},
    {"Redo", Redo, "Redo"},
    {"Minimize", Minimize, "Minimize"},
    {"Maximize", Maximize, "Maximize"},
    {"Fullscreen", Fullscreen, "Toggle Full Screen"},
    {"CloseWindow", CloseWindow, "Close Window"},
    {"Quit", Quit, "Quit"},
}};

// Listed only so that these names fail with a message of their own: "About" is reported as not
// available, a misspelt "Abuot" as unknown.
constexpr std::array<std::string_view, 6> unavailable{"About", "Hide", "HideOthers", "ShowAll", "Services",
                                                      "BringAllToFront"};

}  // namespace

// item is assigned only on a match and stays as it was when this throws.
void from_json(const nlohmann::json& json, PredefinedItem& item) {
  const std::string name = json.get<std::string>();
  for (const auto& row : available) {
    if (row.name == name) {
      item = PredefinedItem{row.action, std::string(row.text)};
      return;
    }
  }
  for (const auto missing : unavailable) {
    if (missing == name) throw std::invalid_argument("the predefined item `" + name + "` is not available on this platform");
  }
  throw std::invalid_argument("unknown predefined item `" + name + "`");
}

}  // namespace questry::plugins::menu
