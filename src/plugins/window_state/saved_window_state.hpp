#pragma once
// One window's remembered state, in physical pixels, and the table of them by label.
#include <cstdint>
#include <map>
#include <string>

namespace questry::plugins::window_state {

struct SavedWindowState {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Where the window was before its latest recorded move: a maximized window's normal place.
  std::int32_t prev_x = 0;
  std::int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  bool operator==(const SavedWindowState&) const = default;

  // The empty record stands for "nothing saved yet".
  bool is_empty() const { return *this == SavedWindowState{}; }
};

// Ordered by label, so the file is written the same way every time.
using StateTable = std::map<std::string, SavedWindowState, std::less<>>;

}  // namespace questry::plugins::window_state
