#include "shell/desktop_theme.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

using config::Theme;

TEST(DesktopTheme, IsDarkForTheDarkVariantsOfAGtkTheme) {
  const std::pair<const char*, Theme> cases[] = {
      {"Adwaita", Theme::Light},       {"Adwaita-dark", Theme::Dark}, {"Yaru:dark", Theme::Dark},
      {"HighContrast", Theme::Light},  {"Arc-Dark", Theme::Dark},     {"Darkness", Theme::Light},
      {"", Theme::Light},
  };
  for (const auto& [name, theme] : cases) EXPECT_EQ(theme_of_desktop(name), theme) << name;
}

// Settings notify for many reasons; only a new preference is a change, reported once.
TEST(DesktopTheme, ReportsOnlyRealChanges) {
  DesktopThemeWatch watch(Theme::Light);
  EXPECT_EQ(watch.changed(Theme::Light), std::nullopt);
  EXPECT_EQ(watch.changed(Theme::Dark), Theme::Dark);
  EXPECT_EQ(watch.changed(Theme::Dark), std::nullopt);
  EXPECT_EQ(watch.changed(Theme::Light), Theme::Light);
}

}  // namespace
}  // namespace questry::shell
