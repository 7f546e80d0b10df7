#include "shell/gtk/gtk_key_chord.hpp"

namespace questry::shell::gtk {

std::string key_name(guint keyval) {
  const guint lower = gdk_keyval_to_lower(keyval);
  const gunichar character = gdk_keyval_to_unicode(lower);
  if (character != 0 && g_unichar_isgraph(character)) {
    gchar text[8] = {};
    g_unichar_to_utf8(character, text);
    return text;
  }
  const gchar* name = gdk_keyval_name(lower);
  return name ? name : "";
}

KeyModifier modifiers_of(guint state) {
  KeyModifier modifiers = KeyModifier::None;
  if (state & GDK_SHIFT_MASK) modifiers = modifiers | KeyModifier::Shift;
  if (state & GDK_CONTROL_MASK) modifiers = modifiers | KeyModifier::Control;
  if (state & GDK_MOD1_MASK) modifiers = modifiers | KeyModifier::Alt;
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) modifiers = modifiers | KeyModifier::Super;
  return modifiers;
}

}  // namespace questry::shell::gtk
