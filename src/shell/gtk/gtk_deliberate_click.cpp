#include "shell/gtk/gtk_deliberate_click.hpp"

#include "shell/gtk/gtk_object_state.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* deliberate_key = "questry-deliberate-click";

struct Deliberate {
  guint arming = 0;
  bool pointer_moved = false;
  // Where the button was last placed, in its window's coordinates; a move arms it afresh.
  int x = -1;
  int y = -1;
  ~Deliberate() {
    if (arming != 0) g_source_remove(arming);
  }
};

gboolean on_armed(gpointer button) {
  auto* state = state_of<Deliberate>(GTK_WIDGET(button), deliberate_key);
  state->arming = 0;
  state->pointer_moved = false;
  gtk_widget_set_sensitive(GTK_WIDGET(button), TRUE);
  return G_SOURCE_REMOVE;
}

void disarm(GtkWidget* button, Deliberate& state) {
  gtk_widget_set_sensitive(button, FALSE);
  if (state.arming != 0) g_source_remove(state.arming);
  state.arming = g_timeout_add(deliberate_click_delay_ms, on_armed, button);
}

void on_map(GtkWidget* button, gpointer state) { disarm(button, *static_cast<Deliberate*>(state)); }

void on_size_allocate(GtkWidget* button, GdkRectangle* allocation, gpointer data) {
  auto& state = *static_cast<Deliberate*>(data);
  int x = allocation->x;
  int y = allocation->y;
  GtkWidget* toplevel = gtk_widget_get_toplevel(button);
  if (toplevel != button) gtk_widget_translate_coordinates(button, toplevel, 0, 0, &x, &y);
  if (x == state.x && y == state.y) return;
  const bool placed_before = state.x >= 0;
  state.x = x;
  state.y = y;
  if (placed_before && gtk_widget_get_mapped(button)) disarm(button, state);
}

gboolean on_pointer(GtkWidget* button, GdkEvent* event, gpointer state) {
  // GTK tells a button that turns active under a still pointer that the pointer entered it.
  const bool moved = event->type != GDK_ENTER_NOTIFY || event->crossing.mode == GDK_CROSSING_NORMAL;
  if (moved && gtk_widget_get_sensitive(button)) static_cast<Deliberate*>(state)->pointer_moved = true;
  return FALSE;
}

// A press the pointer did not move to since the button became active is not the user's answer.
gboolean on_press(GtkWidget*, GdkEventButton*, gpointer state) {
  return !static_cast<Deliberate*>(state)->pointer_moved;
}

}  // namespace

void require_deliberate_click(GtkWidget* button) {
  auto* state = attach_state<Deliberate>(button, deliberate_key);
  gtk_widget_add_events(button, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK);
  // Inactive from the start; the wait begins when it is on the screen (maybe already).
  gtk_widget_set_sensitive(button, FALSE);
  if (gtk_widget_get_mapped(button)) disarm(button, *state);
  g_signal_connect(button, "map", G_CALLBACK(on_map), state);
  g_signal_connect(button, "size-allocate", G_CALLBACK(on_size_allocate), state);
  g_signal_connect(button, "enter-notify-event", G_CALLBACK(on_pointer), state);
  g_signal_connect(button, "motion-notify-event", G_CALLBACK(on_pointer), state);
  g_signal_connect(button, "button-press-event", G_CALLBACK(on_press), state);
}

}  // namespace questry::shell::gtk
