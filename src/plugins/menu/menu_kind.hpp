#pragma once
// The kinds of menu object a page names in the "kind" argument, and what each kind can do.
#include <string_view>

#include <nlohmann/json.hpp>

namespace questry::plugins::menu {

enum class MenuKind { Menu, MenuItem, Predefined, Submenu, Check, Icon };

// The operations commands apply; a kind without one fails with "unexpected menu item kind".
enum class MenuTrait { Children, Text, Enabled, Checked, Accelerator, Icon };

bool supports(MenuKind kind, MenuTrait trait);
std::string_view kind_name(MenuKind kind);

// Reads a kind by name; any other value throws std::invalid_argument naming the known ones,
// which argument decoding reports like the JSON reader's own errors.
void from_json(const nlohmann::json& json, MenuKind& kind);

}  // namespace questry::plugins::menu
