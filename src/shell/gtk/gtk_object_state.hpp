#pragma once
// State a guard keeps for one engine object, owned by that object and gone with it.
#include <glib-object.h>

namespace questry::shell::gtk {

template <class State>
State* attach_state(gpointer object, const char* key) {
  auto* state = new State;
  g_object_set_data_full(G_OBJECT(object), key, state, [](gpointer data) { delete static_cast<State*>(data); });
  return state;
}

// The state attached under `key`, or null.
template <class State>
State* state_of(gpointer object, const char* key) {
  return static_cast<State*>(g_object_get_data(G_OBJECT(object), key));
}

}  // namespace questry::shell::gtk
