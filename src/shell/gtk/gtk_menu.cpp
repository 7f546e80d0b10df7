#include "shell/gtk/gtk_menu.hpp"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/gtk/gtk_window_flags.hpp"

namespace questry::shell::gtk {
namespace {

// Icons are drawn at the size of menu text.
constexpr int icon_pixels = 16;

// What one item does when chosen; owned by the item's signal connection.
struct Choice {
  std::shared_ptr<const MenuActivation> activation;
  std::string id;
  std::optional<MenuAction> action;
  GtkWindow* window;
};

WebKitWebView* find_webview(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  WebKitWebView* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* child = children; child && !found; child = child->next) found = find_webview(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

void edit(GtkWindow* window, const char* command) {
  if (WebKitWebView* view = find_webview(GTK_WIDGET(window))) webkit_web_view_execute_editing_command(view, command);
}

// Closing goes through the close button's path, so the shell may still keep a window open.
void close_every_window() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && gtk_widget_get_visible(GTK_WIDGET(window))) {
      gtk_window_close(window);
    }
  }
  g_list_free(windows);
}

void perform(MenuAction action, GtkWindow* window) {
  switch (action) {
    case MenuAction::Copy: return edit(window, WEBKIT_EDITING_COMMAND_COPY);
    case MenuAction::Cut: return edit(window, WEBKIT_EDITING_COMMAND_CUT);
    case MenuAction::Paste: return edit(window, WEBKIT_EDITING_COMMAND_PASTE);
    case MenuAction::SelectAll: return edit(window, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case MenuAction::Undo: return edit(window, WEBKIT_EDITING_COMMAND_UNDO);
    case MenuAction::Redo: return edit(window, WEBKIT_EDITING_COMMAND_REDO);
    case MenuAction::Minimize: return gtk_window_iconify(window);
    case MenuAction::Maximize:
      return gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
    case MenuAction::Fullscreen:
      return toggle_window_fullscreen(window);
    case MenuAction::CloseWindow: return gtk_window_close(window);
    case MenuAction::Quit: return close_every_window();
  }
}

void on_item_activate(GtkMenuItem*, gpointer data) {
  const auto* choice = static_cast<const Choice*>(data);
  if (choice->action) return perform(*choice->action, choice->window);
  // The handler may replace this very menu; call it through a copy.
  const auto activation = choice->activation;
  (*activation)(choice->id);
}

void free_choice(gpointer data, GClosure*) { delete static_cast<Choice*>(data); }

std::string accelerator_text(const MenuAccelerator& accelerator) {
  std::string text;
  if (accelerator.control) text += "<Control>";
  if (accelerator.shift) text += "<Shift>";
  if (accelerator.alt) text += "<Alt>";
  if (accelerator.super) text += "<Super>";
  return text + accelerator.key;
}

GtkWidget* icon_image(const MenuIcon& icon) {
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* full = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                              static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
  g_bytes_unref(bytes);
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(full, icon_pixels, icon_pixels, GDK_INTERP_BILINEAR);
  g_object_unref(full);
  GtkWidget* image = gtk_image_new_from_pixbuf(scaled);
  g_object_unref(scaled);
  return image;
}

// Labels are literal: an underscore is shown, not taken as a mnemonic.
GtkWidget* item_widget(const MenuEntry& entry) {
  GtkWidget* item = entry.kind == MenuEntry::Kind::Check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  GtkWidget* label = gtk_accel_label_new(entry.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  if (entry.icon && entry.icon->width > 0 && entry.icon->height > 0) {
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_box_pack_start(GTK_BOX(row), icon_image(*entry.icon), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), row);
  } else {
    gtk_container_add(GTK_CONTAINER(item), label);
  }
  return item;
}

struct Builder {
  std::shared_ptr<const MenuActivation> activation;
  GtkWindow* window;
  GtkAccelGroup* accelerators;  // null for context menus

  void fill(GtkMenuShell* shell, const std::vector<MenuEntry>& entries) const {
    for (const auto& entry : entries) gtk_menu_shell_append(shell, build(entry));
  }

  GtkWidget* build(const MenuEntry& entry) const {
    if (entry.kind == MenuEntry::Kind::Separator) return gtk_separator_menu_item_new();
    GtkWidget* item = item_widget(entry);
    gtk_widget_set_sensitive(item, entry.enabled);
    if (entry.kind == MenuEntry::Kind::Submenu) {
      GtkWidget* submenu = gtk_menu_new();
      if (accelerators) gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators);
      fill(GTK_MENU_SHELL(submenu), entry.children);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
      return item;
    }
    // Setting the mark activates a check item: connect only afterwards.
    if (entry.kind == MenuEntry::Kind::Check) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
    if (entry.accelerator && accelerators) add_accelerator(item, *entry.accelerator);
    g_signal_connect_data(item, "activate", G_CALLBACK(on_item_activate),
                          new Choice{activation, entry.id, entry.action, window}, free_choice, GConnectFlags{});
    return item;
  }

  void add_accelerator(GtkWidget* item, const MenuAccelerator& accelerator) const {
    guint key = 0;
    GdkModifierType modifiers{};
    gtk_accelerator_parse(accelerator_text(accelerator).c_str(), &key, &modifiers);
    if (key != 0) gtk_widget_add_accelerator(item, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
  }
};

gboolean destroy_menu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  return G_SOURCE_REMOVE;
}

// The chosen item is activated after the menu deactivates: destroy it only afterwards.
void on_popup_deactivate(GtkMenuShell* menu, gpointer) { g_idle_add(destroy_menu, menu); }

}  // namespace

GtkMenuHost::~GtkMenuHost() {
  if (accelerators_) g_object_unref(accelerators_);
}

void GtkMenuHost::add_content(GtkWidget* content) {
  if (box_) {
    gtk_box_pack_end(GTK_BOX(box_), content, TRUE, TRUE, 0);
  } else {
    gtk_container_add(GTK_CONTAINER(window_), content);
  }
}

void GtkMenuHost::make_room_for_bar() {
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_))) {
    // The content keeps its focus and its page; it only changes parent.
    g_object_ref(content);
    gtk_container_remove(GTK_CONTAINER(window_), content);
    gtk_box_pack_end(GTK_BOX(box_), content, TRUE, TRUE, 0);
    g_object_unref(content);
  }
  gtk_container_add(GTK_CONTAINER(window_), box_);
  gtk_widget_show(box_);
  accelerators_ = gtk_accel_group_new();
  gtk_window_add_accel_group(window_, accelerators_);
}

void GtkMenuHost::show_bar(const MenuView& menu, MenuActivation on_activate) {
  if (!box_) make_room_for_bar();
  if (bar_) gtk_widget_destroy(bar_);
  bar_ = gtk_menu_bar_new();
  const Builder builder{std::make_shared<const MenuActivation>(std::move(on_activate)), window_, accelerators_};
  builder.fill(GTK_MENU_SHELL(bar_), menu.entries);
  gtk_box_pack_start(GTK_BOX(box_), bar_, FALSE, FALSE, 0);
  gtk_widget_show_all(bar_);
}

Result<void> GtkMenuHost::popup(const MenuView& menu, MenuActivation on_activate) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!native || !gtk_widget_get_visible(GTK_WIDGET(window_))) return fail("the window is not shown");
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(native));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("no pointer device");
  int x = 0, y = 0;
  gdk_window_get_device_position(native, pointer, &x, &y, nullptr);

  GtkWidget* context_menu = gtk_menu_new();
  const Builder builder{std::make_shared<const MenuActivation>(std::move(on_activate)), window_, nullptr};
  builder.fill(GTK_MENU_SHELL(context_menu), menu.entries);
  gtk_menu_attach_to_widget(GTK_MENU(context_menu), GTK_WIDGET(window_), nullptr);
  g_signal_connect(context_menu, "deactivate", G_CALLBACK(on_popup_deactivate), nullptr);
  gtk_widget_show_all(context_menu);
  const GdkRectangle at{x, y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(context_menu), native, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  return {};
}

}  // namespace questry::shell::gtk
