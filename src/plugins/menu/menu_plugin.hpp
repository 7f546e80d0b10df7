#pragma once
// The command module "menu": native menus built from host-side menu objects (see
// menu_commands.hpp for the answers). Choosing an item sends its menu id, as a JSON string,
// on the channel passed as "handler" to the `new` that created it (or its parent); a check
// item flips its mark first. Predefined items act on their own and send nothing.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bridge/plugin.hpp"
#include "bridge/window_directory.hpp"
#include "plugins/menu/menu_object.hpp"
#include "plugins/resources/resource_table.hpp"

namespace questry::plugins::menu {

class MenuPlugin final : public bridge::Plugin {
 public:
  // `tables` is shared with the resources module; both arguments outlive this module.
  MenuPlugin(ResourceTables& tables, bridge::WindowDirectory& windows);

  // popup ("rid", "kind", optional "window"), set_as_window_menu ("rid", optional "window")
  // and set_as_app_menu ("rid": every open window) answer from the UI thread once the menu
  // is shown; the macOS-only set_as_*_for_nsapp answer null and do nothing.
  bool handle(bridge::Invoke& invoke) override;
  // Forgets the menu bar of a window that is gone.
  void on_event(const shell::RunEvent& event) override;

 private:
  void show(bridge::Invoke& invoke);
  // With lock_ held: redraws every shown menu bar that holds `changed`.
  void refresh_locked(const MenuObject& changed);
  void show_bar_locked(const std::string& window_label, std::shared_ptr<MenuObject> menu);
  shell::MenuActivation bar_activation(std::string window_label);
  shell::MenuActivation popup_activation(std::shared_ptr<MenuObject> menu);
  // With `lock` held on lock_: reports the choice of `item_id` in `root`; releases the lock.
  void choose(std::unique_lock<std::mutex> lock, MenuObject& root, const std::string& item_id);

  ResourceTables& tables_;
  bridge::WindowDirectory& windows_;
  std::atomic<std::uint64_t> next_id_{1};
  // Guards every menu object and bars_.
  std::mutex lock_;
  std::map<std::string, std::shared_ptr<MenuObject>, std::less<>> bars_;
};

}  // namespace questry::plugins::menu
