#pragma once
// What happens to a native window, as the shell, its listeners and plugins see it.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "config/window_settings.hpp"
#include "shell/platform/geometry.hpp"

namespace questry::shell {

struct CloseRequested {
  // The user's own close (title bar, keys, menu): the pages are asked first whether they let
  // go of unsaved work. Listeners see only the close that follows their answer.
  bool by_user = false;
  bool prevented = false;
  void prevent_close() { prevented = true; }
};
struct Destroyed {};
struct Focused {
  bool focused = false;
};
struct Moved {
  PhysicalPosition position;
};
struct Resized {
  PhysicalSize size;
};
struct ScaleFactorChanged {
  double scale_factor = 1.0;
  PhysicalSize new_inner_size;
};
struct ThemeChanged {
  config::Theme theme = config::Theme::Light;
};
struct DragEnter {
  std::vector<std::string> paths;
  PhysicalPosition position;
};
struct DragOver {
  PhysicalPosition position;
};
struct DragDrop {
  std::vector<std::string> paths;
  PhysicalPosition position;
};
struct DragLeave {};

using WindowEvent = std::variant<CloseRequested, Destroyed, Focused, Moved, Resized, ScaleFactorChanged, ThemeChanged,
                                 DragEnter, DragOver, DragDrop, DragLeave>;

// A window listener sees every event of its window and may veto a close request.
using WindowListener = std::function<void(WindowEvent& event)>;

}  // namespace questry::shell
