#include "shell/gtk/gtk_page_bars.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* bars_key = "questry-page-bars";

// The program's own colours and type, as on its built-in pages.
constexpr const char* bar_style =
    ".questry-bar { background-color: #1A1C27; color: #E6E7EE; border-radius: 6px; padding: 6px 10px;"
    " margin: 8px; font-family: system-ui, sans-serif; }"
    ".questry-bar button { color: #E6E7EE; }"
    ".questry-bar button:disabled { color: #6B6F80; }"
    ".questry-bar button.questry-primary { background-image: none; background-color: #6C5CE7; border-color: #6C5CE7;"
    " color: #FFFFFF; }"
    // Inactive for a moment after it appears: a dimmer accent, its label still readable.
    ".questry-bar button.questry-primary:disabled { background-color: #3D3673; border-color: #3D3673;"
    " color: #B8B4D6; }"
    ".questry-bar button.questry-secondary { background-image: none; background-color: #2E2A4A;"
    " border-color: #2E2A4A; }";

struct PageBars {
  GtkWidget* top;
  GtkWidget* bottom;
};

GtkWidget* new_edge_box(GtkOverlay* overlay, GtkAlign align) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_valign(box, align);
  gtk_widget_set_halign(box, GTK_ALIGN_FILL);
  gtk_overlay_add_overlay(overlay, box);
  // Clicks beside the bars reach the page.
  gtk_overlay_set_overlay_pass_through(overlay, box, TRUE);
  gtk_widget_show(box);
  return box;
}

void apply_bar_style(GtkWidget* bar) {
  // For the whole screen: a widget's own provider would not reach the bar's buttons. The rules
  // match only inside a bar.
  [[maybe_unused]] static const bool installed = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, bar_style, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    return true;
  }();
  gtk_style_context_add_class(gtk_widget_get_style_context(bar), "questry-bar");
}

}  // namespace

GtkWidget* wrap_in_page_bars(WebKitWebView* view) {
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), GTK_WIDGET(view));
  auto* bars = new PageBars{new_edge_box(GTK_OVERLAY(overlay), GTK_ALIGN_START),
                            new_edge_box(GTK_OVERLAY(overlay), GTK_ALIGN_END)};
  // Kept on the view, freed with it; the boxes go with the overlay, which holds the view.
  g_object_set_data_full(G_OBJECT(view), bars_key, bars, [](gpointer data) { delete static_cast<PageBars*>(data); });
  gtk_widget_show(overlay);
  return overlay;
}

void destroy_with_page_bars(WebKitWebView* view) {
  const bool wrapped = g_object_get_data(G_OBJECT(view), bars_key) != nullptr;
  GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(view));
  gtk_widget_destroy(wrapped && parent ? parent : GTK_WIDGET(view));
}

bool show_page_bar(WebKitWebView* view, GtkWidget* bar, BarEdge edge) {
  auto* bars = view ? static_cast<PageBars*>(g_object_get_data(G_OBJECT(view), bars_key)) : nullptr;
  if (!bars) {
    g_object_ref_sink(bar);
    gtk_widget_destroy(bar);
    g_object_unref(bar);
    return false;
  }
  apply_bar_style(bar);
  gtk_box_pack_start(GTK_BOX(edge == BarEdge::Top ? bars->top : bars->bottom), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
  return true;
}

}  // namespace questry::shell::gtk
