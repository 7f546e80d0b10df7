#pragma once
#include "plugins/window_state/restore_flags.hpp"
#include "plugins/window_state/saved_window_state.hpp"
#include "shell/platform/platform.hpp"

namespace questry::plugins::window_state {

// Copies the parts of the window's current state that `flags` name into `record`. A
// maximized or minimized window keeps the size and position it had in its normal state.
void record_window_state(const shell::NativeWindow& window, SavedWindowState& record, RestoreFlags flags);

}  // namespace questry::plugins::window_state
