#include "shell/desktop_theme.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace questry::shell {

config::Theme theme_of_desktop(std::string_view theme_name) {
  std::string name(theme_name);
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool dark = name.ends_with("-dark") || name.ends_with(":dark") || name.ends_with("_dark");
  return dark ? config::Theme::Dark : config::Theme::Light;
}

std::optional<config::Theme> DesktopThemeWatch::changed(config::Theme seen) {
  if (seen == current_) return std::nullopt;
  current_ = seen;
  return seen;
}

}  // namespace questry::shell
