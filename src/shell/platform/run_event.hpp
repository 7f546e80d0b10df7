#pragma once
// Run-loop events, delivered to every plugin in registration order.
#include <optional>
#include <string>
#include <variant>

#include "shell/platform/window_event.hpp"

namespace questry::shell {

struct Ready {};
struct WindowEventOccurred {
  std::string label;
  WindowEvent event;
};
struct ExitRequested {
  std::optional<int> code;  // absent when the last window closed
};
struct Exit {};

using RunEvent = std::variant<Ready, WindowEventOccurred, ExitRequested, Exit>;

}  // namespace questry::shell
