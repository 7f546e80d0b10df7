/*
 * Serves the menu commands and records which menu each window has as its bar. Commands on menu
 * objects run at once under lock_, while placing a menu is checked first and then posted to the UI
 * thread, where the invoke is answered. A changed object causes the bars holding it to be redrawn,
 * and a chosen item comes back through an activation callback into choose. lock_ is not recursive,
 * so the functions ending in _locked expect it held, and choose takes it over from its caller.
 */
#include "plugins/menu/menu_plugin.hpp"

#include "bridge/invoke.hpp"
#include "plugins/menu/menu_commands.hpp"
#include "plugins/menu/menu_errors.hpp"
#include "plugins/menu/menu_factory.hpp"
#include "plugins/window/window_plugin.hpp"

namespace questry::plugins::menu {
namespace {

enum class Placement { Popup, WindowBar, EveryWindowBar };

// The menu `show` places: popups take any menu or submenu, bars a Menu only.
Result<std::shared_ptr<MenuObject>> placed_menu(const bridge::Invoke& invoke, const Caller& caller,
                                                Placement placement) {
  const auto rid = invoke.arg<ResourceId>("rid");
  if (!rid) return std::unexpected(rid.error());
  if (placement == Placement::Popup) {
    const auto kind = invoke.arg<MenuKind>("kind");
    if (!kind) return std::unexpected(kind.error());
    auto menu = find_menu_object(caller, *rid, *kind);
    // A failed lookup passes through with its own error; a found object whose kind holds no
    // children, such as a Check, is refused here.
    if (menu && !supports(*kind, MenuTrait::Children)) return fail(std::string(unexpected_kind));
    return menu;
  }
  auto menu = caller.tables.find_as<MenuObject>(caller.webview_label, caller.window_label, *rid);
  if (!menu) return fail(invalid_resource_text(*rid));
  if (menu->kind != MenuKind::Menu) return fail(std::string(unexpected_kind));
  return menu;
}

}  // namespace

MenuPlugin::MenuPlugin(ResourceTables& tables, bridge::WindowDirectory& windows)
    : bridge::Plugin("menu"), tables_(tables), windows_(windows) {}

bool MenuPlugin::handle(bridge::Invoke& invoke) {
  const std::string& name = invoke.command();
  if (name == "set_as_windows_menu_for_nsapp" || name == "set_as_help_menu_for_nsapp") {
    invoke.resolve(nullptr);
    return true;
  }
  if (name == "popup" || name == "set_as_window_menu" || name == "set_as_app_menu") {
    show(invoke);
    return true;
  }
  const ModelCommand command = model_command(name);
  if (!command) return false;
  std::unique_lock lock(lock_);
  CommandContext context{Caller{tables_, invoke.window_label(), invoke.webview_label()}, next_id_};
  const auto outcome = command(invoke, context);
  if (outcome && outcome->changed) refresh_locked(*outcome->changed);
  // Answering needs only the local outcome, so resolve and reject run without lock_.
  lock.unlock();
  if (outcome) {
    invoke.resolve(outcome->answer);
  } else {
    invoke.reject(outcome.error().message);
  }
  return true;
}

void MenuPlugin::show(bridge::Invoke& invoke) {
  const std::string& name = invoke.command();
  const Placement placement = name == "popup"                ? Placement::Popup
                              : name == "set_as_window_menu" ? Placement::WindowBar
                                                             : Placement::EveryWindowBar;
  const Caller caller{tables_, invoke.window_label(), invoke.webview_label()};
  auto menu = placed_menu(invoke, caller, placement);
  if (!menu) return invoke.reject(menu.error().message);
  std::string window_label = invoke.window_label();
  if (placement != Placement::EveryWindowBar) {
    const auto window = invoke.arg<std::optional<std::string>>("window");
    if (!window) return invoke.reject(window.error().message);
    // A null or empty "window" leaves the calling window as the target.
    if (*window && !(*window)->empty()) window_label = **window;
  }

  // Windows are reached on the UI thread only. std::function needs a copyable capture.
  auto pending = std::make_shared<bridge::Invoke>(std::move(invoke));
  // The invoke now lives in pending, so only pending may answer from here on. The window is looked
  // up inside the task, so one that closed in the meantime is reported as not found.
  windows_.platform().post([this, pending, placement, menu = std::move(*menu), window_label] {
    if (placement == Placement::EveryWindowBar) {
      const std::lock_guard lock(lock_);
      // Covers the windows listed when the task runs; one opened later gets no bar from this call.
      for (const auto& label : windows_.labels()) show_bar_locked(label, menu);
      return pending->resolve(nullptr);
    }
    shell::NativeWindow* window = windows_.find(window_label);
    if (!window) return pending->reject(window::window_not_found);
    if (placement == Placement::WindowBar) {
      const std::lock_guard lock(lock_);
      show_bar_locked(window_label, menu);
      return pending->resolve(nullptr);
    }
    std::unique_lock lock(lock_);
    // The view is copied under the lock, which is dropped before the popup opens: the activation
    // callback takes lock_ itself and would deadlock if a choice arrived on this thread during
    // popup_menu.
    const auto view = view_of(*menu);
    lock.unlock();
    const auto shown = window->popup_menu(view, popup_activation(menu));
    if (!shown) return pending->reject(menu_error(shown.error().message));
    pending->resolve(nullptr);
  });
}

void MenuPlugin::show_bar_locked(const std::string& window_label, std::shared_ptr<MenuObject> menu) {
  // Built before menu is moved into bars_ and while the lock is held, so the posted task draws
  // from its own copy without reading menu objects.
  auto view = view_of(*menu);
  bars_.insert_or_assign(window_label, std::move(menu));
  // Drawn from a task of its own, after whatever is running now: a bar may be redrawn
  // because one of its own items was chosen.
  windows_.platform().post([this, window_label, view = std::move(view)] {
    if (shell::NativeWindow* window = windows_.find(window_label)) window->set_menu_bar(view, bar_activation(window_label));
  });
}

void MenuPlugin::refresh_locked(const MenuObject& changed) {
  for (const auto& [label, menu] : bars_) {
    // contains searches the whole tree, so changing a submenu that sits in the bars of two windows
    // redraws both. The label is already in bars_, so show_bar_locked only replaces its value and
    // this iteration stays valid.
    if (menu->contains(changed)) show_bar_locked(label, menu);
  }
}

shell::MenuActivation MenuPlugin::bar_activation(std::string window_label) {
  // Captures the label, not the menu, so a choice is looked up in the bar recorded for the window
  // at that moment, and is dropped when there is none.
  return [this, window_label = std::move(window_label)](const std::string& item_id) {
    std::unique_lock lock(lock_);
    const auto bar = bars_.find(window_label);
    if (bar == bars_.end()) return;
    const auto root = bar->second;  // the bar may be replaced while the choice is reported
    choose(std::move(lock), *root, item_id);
  };
}

shell::MenuActivation MenuPlugin::popup_activation(std::shared_ptr<MenuObject> menu) {
  // The captured pointer keeps the popup's menu alive as long as the callback exists, since bars_
  // may not hold it.
  return [this, menu = std::move(menu)](const std::string& item_id) { choose(std::unique_lock(lock_), *menu, item_id); };
}

void MenuPlugin::choose(std::unique_lock<std::mutex> lock, MenuObject& root, const std::string& item_id) {
  MenuObject* item = root.find_item(item_id);
  if (!item) return;
  if (item->kind == MenuKind::Check) {
    item->checked = !item->checked;
    // Needed for popups too, because the same check item may also sit in a window's bar.
    refresh_locked(*item);
  }
  // Copied while the lock is held, because item must not be read after the unlock; the send then
  // runs without lock_.
  const auto handler = item->handler;
  lock.unlock();
  if (handler) handler->send(bridge::ChannelBody::json(bridge::to_json_text(bridge::Json(item_id))));
}

void MenuPlugin::on_event(const shell::RunEvent& event) {
  const auto* occurred = std::get_if<shell::WindowEventOccurred>(&event);
  if (!occurred || !std::holds_alternative<shell::Destroyed>(occurred->event)) return;
  const std::lock_guard lock(lock_);
  // Erasing a label that has no bar does nothing. Afterwards refresh_locked no longer redraws for
  // this window.
  bars_.erase(occurred->label);
}

}  // namespace questry::plugins::menu
