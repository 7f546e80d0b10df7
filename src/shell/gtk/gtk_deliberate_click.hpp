#pragma once
// A page bar's accepting button takes only a click the user meant for it. The bar sits over the
// page, where a page can place its own button under the one that will appear and ask its
// question as the pointer reaches it, or between the two presses of a double click. So the
// button stays inactive for a moment after it appears or moves, and then takes a click only
// once the pointer has moved over it, as browsers keep their permission prompts.
#include <gtk/gtk.h>

namespace questry::shell::gtk {

// How long the button stays inactive, in milliseconds: longer than a double click, shorter
// than anyone reads a question in.
inline constexpr guint deliberate_click_delay_ms = 700;

void require_deliberate_click(GtkWidget* button);

}  // namespace questry::shell::gtk
