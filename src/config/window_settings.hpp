#pragma once
// One window's settings: the built-in main window's entry and, written as a JSON
// object, the argument of the page command that creates a window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/result.hpp"
#include "base/url.hpp"

namespace questry::config {

// Where a window's web view starts.
struct StartUrl {
  struct External {  // an http or https address
    Url url;
    bool operator==(const External&) const = default;
  };
  struct AppPath {  // a path on the app-local origin, e.g. "index.html"
    std::string path;
    bool operator==(const AppPath&) const = default;
  };
  struct CustomProtocol {  // an absolute URL of any other scheme
    Url url;
    bool operator==(const CustomProtocol&) const = default;
  };

  std::variant<AppPath, External, CustomProtocol> value{AppPath{"index.html"}};

  // Never fails: text that is not an absolute URL is taken as an app-local path, unchanged.
  static StartUrl parse(std::string_view text);

  bool operator==(const StartUrl&) const = default;
};

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

struct OverflowMargin {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const OverflowMargin&) const = default;
};
// true/false switches the monitor-bounds clamp; a margin clamps with that inset.
using PreventOverflow = std::variant<bool, OverflowMargin>;

struct LogicalPosition {
  double x = 0;
  double y = 0;
  bool operator==(const LogicalPosition&) const = default;
};

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const Color&) const = default;
};

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
  bool operator==(const WindowEffects&) const = default;
};

// Fields in declared order; the order is also that of the positional encoding.
struct WindowSettings {
  std::string label = "main";
  bool create = true;
  StartUrl url;
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<PreventOverflow> prevent_overflow;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Bridge App";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<Theme> theme;
  TitleBarStyle title_bar_style = TitleBarStyle::Visible;
  std::optional<LogicalPosition> traffic_light_position;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<WindowEffects> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<Url> proxy_url;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<Color> background_color;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_directory;
  std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
  std::optional<std::string> activity_name;
  std::optional<std::string> created_by_activity_name;
  std::optional<std::string> requested_by_scene_identifier;
  bool general_autofill_enabled = true;

  bool operator==(const WindowSettings&) const = default;
};

// Keys in camelCase or their kebab form; absent keys keep the defaults, unknown keys
// are ignored, null clears an optional field. Malformed values give the JSON reader's
// message; never throws.
Result<WindowSettings> window_settings_from_json(const nlohmann::json& object);
Result<WindowSettings> parse_window_settings(std::string_view json_text);

}  // namespace questry::config
