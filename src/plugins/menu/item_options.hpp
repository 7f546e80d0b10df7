#pragma once
// The options of a new menu object, and the item lists of append, prepend and insert, as
// pages send them. Malformed values throw std::invalid_argument or the JSON reader's own
// errors, which argument decoding reports with the page's texts.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/menu/menu_kind.hpp"
#include "plugins/menu/predefined_item.hpp"
#include "plugins/resources/resource_table.hpp"
#include "shell/platform/menu_view.hpp"

namespace questry::plugins::menu {

// An object the page already holds, sent as [rid, kind].
struct ItemReference {
  ResourceId rid = 0;
  MenuKind kind = MenuKind::MenuItem;
};

// An image resource id, or {"rgba", "width", "height"} pixels.
struct IconArgument {
  std::variant<ResourceId, shell::MenuIcon> source;
};

// Accelerator text, parsed (see accelerator.hpp).
struct AcceleratorArgument {
  shell::MenuAccelerator value;
};

// Either a reference to an existing object or the options of a new one: "id", "text",
// "enabled", "checked", "accelerator", "item" (a predefined item), "icon" and "items".
struct ItemOptions {
  std::optional<ItemReference> existing;
  std::optional<std::string> id;
  std::optional<std::string> text;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<AcceleratorArgument> accelerator;
  std::optional<PredefinedItem> item;
  std::optional<IconArgument> icon;
  std::optional<std::vector<ItemOptions>> items;

  // The kind of a new child made from these options: Predefined with "item", Submenu with
  // "items", Check with "checked", Icon with "icon", else MenuItem.
  MenuKind child_kind() const;
};

// The "options" of `new`: options only, never a reference.
struct NewOptions {
  ItemOptions options;
};

// One item, or an array of items.
struct ItemList {
  std::vector<ItemOptions> items;
};

void from_json(const nlohmann::json& json, ItemReference& reference);
void from_json(const nlohmann::json& json, IconArgument& icon);
void from_json(const nlohmann::json& json, AcceleratorArgument& accelerator);
void from_json(const nlohmann::json& json, ItemOptions& options);
void from_json(const nlohmann::json& json, NewOptions& options);
void from_json(const nlohmann::json& json, ItemList& list);

}  // namespace questry::plugins::menu
