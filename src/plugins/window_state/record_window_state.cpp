#include "plugins/window_state/record_window_state.hpp"

namespace questry::plugins::window_state {

void record_window_state(const shell::NativeWindow& window, SavedWindowState& record, RestoreFlags flags) {
  const bool geometry = flags.has(RestoreFlags::SIZE) || flags.has(RestoreFlags::POSITION);
  const bool maximized = (geometry || flags.has(RestoreFlags::MAXIMIZED)) && window.is_maximized();
  const bool minimized = geometry && window.is_minimized();

  if (flags.has(RestoreFlags::MAXIMIZED)) record.maximized = maximized;
  if (flags.has(RestoreFlags::FULLSCREEN)) record.fullscreen = window.is_own_fullscreen();
  if (flags.has(RestoreFlags::DECORATIONS)) record.decorated = window.is_decorated();
  if (flags.has(RestoreFlags::VISIBLE)) record.visible = window.is_visible();
  if (maximized || minimized) return;

  if (flags.has(RestoreFlags::SIZE)) {
    const auto size = window.inner_size();
    if (size.width != 0 && size.height != 0) {
      record.width = size.width;
      record.height = size.height;
    }
  }
  if (flags.has(RestoreFlags::POSITION)) {
    const auto position = window.outer_position();
    record.x = position.x;
    record.y = position.y;
  }
}

}  // namespace questry::plugins::window_state
