#pragma once
// One menu object of the page's: a menu, a submenu or an item, held in a resource table.
// Plain data: the menu module's lock guards every field of every object.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/channel/channel.hpp"
#include "plugins/menu/menu_kind.hpp"
#include "plugins/menu/predefined_item.hpp"
#include "plugins/resources/resource_table.hpp"
#include "shell/platform/menu_view.hpp"

namespace questry::plugins::menu {

struct MenuObject final : Resource {
  MenuKind kind = MenuKind::MenuItem;
  ResourceId rid = 0;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<shell::MenuAccelerator> accelerator;
  std::optional<PredefinedItem> predefined;
  std::optional<shell::MenuIcon> icon;
  std::vector<std::shared_ptr<MenuObject>> children;
  // Where choosing this item is reported; shared with the items created along with it.
  std::optional<bridge::Channel> handler;

  // Whether `other` is this object or lies anywhere below it.
  bool contains(const MenuObject& other) const;
  // The first item (no submenu) with menu id `item_id`, depth first; null when none.
  MenuObject* find_item(const std::string& item_id);
  // The first object below this one with menu id `object_id`, depth first; null when none.
  std::shared_ptr<MenuObject> find_below(const std::string& object_id) const;
};

// The platform's picture of `menu`'s children.
shell::MenuView view_of(const MenuObject& menu);

}  // namespace questry::plugins::menu
