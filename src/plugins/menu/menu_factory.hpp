#pragma once
// Turns item options into menu objects in the calling web view's resource table.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "bridge/channel/channel.hpp"
#include "plugins/menu/item_options.hpp"
#include "plugins/menu/menu_object.hpp"
#include "plugins/resources/resource_table.hpp"

namespace questry::plugins::menu {

// Where a command's objects are looked up and new ones are kept.
struct Caller {
  ResourceTables& tables;
  std::string window_label;
  std::string webview_label;
};

// The menu object `rid` as `caller` sees it: "The resource id {rid} is invalid." when no
// table holds a menu object of that id, "unexpected menu item kind" when it is not a `kind`.
Result<std::shared_ptr<MenuObject>> find_menu_object(const Caller& caller, ResourceId rid, MenuKind kind);
// The pixels of an icon argument; an image id no table holds fails like a missing object.
Result<shell::MenuIcon> icon_of(const Caller& caller, const IconArgument& argument);

// New objects enter the table only on commit(), once the whole command succeeded, so a
// failing command leaves nothing behind.
class MenuFactory {
 public:
  // `next_id` numbers the menu ids of objects whose options name none. `handler` receives
  // the choices of every object this factory creates.
  MenuFactory(Caller caller, std::atomic<std::uint64_t>& next_id, std::optional<bridge::Channel> handler);

  Result<std::shared_ptr<MenuObject>> create(MenuKind kind, const ItemOptions& options);
  // An item to put in `parent`: the existing object the options name, or a new one.
  Result<std::shared_ptr<MenuObject>> child_of(const MenuObject& parent, const ItemOptions& options);
  void commit();

 private:
  Result<void> add_children(MenuObject& parent, const std::vector<ItemOptions>& items);

  Caller caller_;
  std::atomic<std::uint64_t>& next_id_;
  std::optional<bridge::Channel> handler_;
  std::vector<std::shared_ptr<MenuObject>> created_;
};

}  // namespace questry::plugins::menu
