#pragma once
// The strips the program shows over a web view's page, in the program's look: the download
// indicator, the find bar, questions to the user. The page keeps its full size under them.
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

enum class BarEdge { Top, Bottom };

// Puts `view` in an overlay that can hold bars and returns the overlay, which takes the web
// view's place in the window.
GtkWidget* wrap_in_page_bars(WebKitWebView* view);

// Destroys the view together with its overlay and bars, so no empty overlay stays behind.
void destroy_with_page_bars(WebKitWebView* view);

// Shows `bar` along `edge` of the page, after the bars already there. The bar belongs to the
// overlay from now on and goes with it; destroying the bar removes it. False, and the bar is
// destroyed, when the view was never wrapped or is gone.
bool show_page_bar(WebKitWebView* view, GtkWidget* bar, BarEdge edge);

}  // namespace questry::shell::gtk
