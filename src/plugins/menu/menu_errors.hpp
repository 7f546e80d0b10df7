#pragma once
// The texts the menu commands fail with, as pages read them.
#include <string>
#include <string_view>

namespace questry::plugins::menu {

// A command applied to a kind that does not support it, or a "kind" that does not match.
inline constexpr std::string_view unexpected_kind = "unexpected menu item kind";

inline constexpr std::string_view menu_error_prefix = "menu error: ";
inline std::string menu_error(std::string_view reason) { return std::string(menu_error_prefix) + std::string(reason); }

inline constexpr std::string_view contains_itself = "a menu cannot contain itself";
inline constexpr std::string_view predefined_needs_item = "a predefined item needs the `item` option";
inline constexpr std::string_view not_a_child = "the item is not in this menu";
// Position, then the number of items.
inline constexpr std::string_view position_out_of_range = "position {} is out of range for a menu of {} items";

}  // namespace questry::plugins::menu
