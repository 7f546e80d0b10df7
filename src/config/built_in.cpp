/*
 * Assembles the program's configuration from compiled-in values. The main window is built first,
 * because parsing its start URL is the step that can return an error; that error is passed on
 * unchanged and no partial configuration is returned. Fields not set here keep the defaults of
 * their types.
 */
#include "config/built_in.hpp"

namespace questry::config {

std::string_view dashboard_url() { return QUESTRY_DASHBOARD_URL; }

namespace {

Result<WindowSettings> main_window_settings() {
  auto start = Url::parse(dashboard_url());
  if (!start) return std::unexpected(start.error());
  WindowSettings main;
  main.label = "main";
  // Stored as External directly, whatever its scheme, without going through StartUrl::parse.
  main.url.value = StartUrl::External{*start};
  main.center = true;
  main.width = 1320;
  main.height = 860;
  main.min_width = 940;
  main.min_height = 620;
  main.title = std::string(product_name);
  main.theme = Theme::Dark;
  main.background_color = Color{0x0E, 0x0F, 0x16, 0xFF};
  return main;
}

}  // namespace

Result<AppConfig> built_in_app_config() {
  auto main = main_window_settings();
  if (!main) return std::unexpected(main.error());
  AppConfig config;
  config.product_name = std::string(product_name);
  config.version = std::string(version_text);
  config.identifier = std::string(identifier);
  config.app.windows.push_back(std::move(*main));
  config.build.frontend_source = "../dist";
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  return config;
}

}  // namespace questry::config
