#pragma once
// A GDK key press in the platform-neutral form the browser key table reads.
#include <gdk/gdk.h>

#include <string>

#include "shell/browser_keys.hpp"

namespace questry::shell::gtk {

// The lower-case character a key types, or its name for one that types none ("F5", "Left").
std::string key_name(guint keyval);
// Shift, Control, Alt and Super of a key press; lock keys do not count.
KeyModifier modifiers_of(guint state);

}  // namespace questry::shell::gtk
