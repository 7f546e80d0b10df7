#pragma once
// The desktop's light or dark preference, which the window's own (forced) theme does not
// follow: what a theme-changed event reports, and only when it really changed.
#include <optional>
#include <string_view>

#include "config/window_settings.hpp"

namespace questry::shell {

// Dark when the name of the desktop's theme names a dark variant ("Adwaita-dark", "Yaru:dark").
config::Theme theme_of_desktop(std::string_view theme_name);

// Remembers the desktop theme last seen; a notification that leaves it as it was is no change.
class DesktopThemeWatch {
 public:
  explicit DesktopThemeWatch(config::Theme current) : current_(current) {}
  // The new theme when `seen` differs from the last one seen.
  std::optional<config::Theme> changed(config::Theme seen);

 private:
  config::Theme current_;
};

}  // namespace questry::shell
