#pragma once
#include <gtk/gtk.h>

#include "base/result.hpp"
#include "shell/platform/menu_view.hpp"

namespace questry::shell::gtk {

// A window's menus. Until the first menu bar, the window's content sits in the window
// directly, exactly as without menus; from then on it sits in a vertical box below the bar.
class GtkMenuHost {
 public:
  explicit GtkMenuHost(GtkWindow* window) : window_(window) {}
  ~GtkMenuHost();
  GtkMenuHost(const GtkMenuHost&) = delete;
  GtkMenuHost& operator=(const GtkMenuHost&) = delete;

  // Puts the window's content (the web view) in its place: below the bar once there is one.
  void add_content(GtkWidget* content);
  // Replaces the bar with one built from `menu`.
  void show_bar(const MenuView& menu, MenuActivation on_activate);
  Result<void> popup(const MenuView& menu, MenuActivation on_activate);

 private:
  // Moves the window's content into a box with room for the bar above it.
  void make_room_for_bar();

  GtkWindow* window_;
  GtkWidget* box_ = nullptr;
  GtkWidget* bar_ = nullptr;
  GtkAccelGroup* accelerators_ = nullptr;
};

}  // namespace questry::shell::gtk
