#pragma once
#include <string_view>

#include "plugins/window_state/restore_flags.hpp"

namespace questry::plugins::window_state {

// Fixed for the program: every window is restored under its own label, none is skipped.
struct StoreSettings {
  static constexpr std::string_view file_name = ".window-state.json";
  static constexpr RestoreFlags default_flags = RestoreFlags::all();
};

}  // namespace questry::plugins::window_state
