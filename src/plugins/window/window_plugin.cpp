#include "plugins/window/window_plugin.hpp"

#include <map>
#include <memory>

#include "bridge/invoke.hpp"
#include "plugins/window/window_shapes.hpp"

namespace questry::plugins::window {
namespace {

struct Point {
  double x = 0;
  double y = 0;
};

struct Target {
  shell::NativeWindow& window;
  shell::Platform& platform;
  Point point;  // monitor_from_point only
};

using Command = Result<OrderedJson> (*)(const Target& target);

constexpr std::string_view monitor_from_point = "monitor_from_point";

const std::map<std::string_view, Command, std::less<>>& commands() {
  static const std::map<std::string_view, Command, std::less<>> table{
      {"scale_factor", [](const Target& t) -> Result<OrderedJson> { return t.window.scale_factor(); }},
      {"inner_position", [](const Target& t) -> Result<OrderedJson> { return position_json(t.window.inner_position()); }},
      {"outer_position", [](const Target& t) -> Result<OrderedJson> { return position_json(t.window.outer_position()); }},
      {"inner_size", [](const Target& t) -> Result<OrderedJson> { return size_json(t.window.inner_size()); }},
      {"outer_size", [](const Target& t) -> Result<OrderedJson> { return size_json(t.window.outer_size()); }},
      {"is_fullscreen", [](const Target& t) -> Result<OrderedJson> { return t.window.is_fullscreen(); }},
      {"is_minimized", [](const Target& t) -> Result<OrderedJson> { return t.window.is_minimized(); }},
      {"is_maximized", [](const Target& t) -> Result<OrderedJson> { return t.window.is_maximized(); }},
      {"is_focused", [](const Target& t) -> Result<OrderedJson> { return t.window.is_focused(); }},
      {"is_decorated", [](const Target& t) -> Result<OrderedJson> { return t.window.is_decorated(); }},
      {"is_resizable", [](const Target& t) -> Result<OrderedJson> { return t.window.is_resizable(); }},
      {"is_maximizable", [](const Target& t) -> Result<OrderedJson> { return t.window.is_maximizable(); }},
      {"is_minimizable", [](const Target& t) -> Result<OrderedJson> { return t.window.is_minimizable(); }},
      {"is_closable", [](const Target& t) -> Result<OrderedJson> { return t.window.is_closable(); }},
      {"is_visible", [](const Target& t) -> Result<OrderedJson> { return t.window.is_visible(); }},
      {"is_enabled", [](const Target& t) -> Result<OrderedJson> { return t.window.is_enabled(); }},
      {"is_always_on_top", [](const Target& t) -> Result<OrderedJson> { return t.window.is_always_on_top(); }},
      {"title", [](const Target& t) -> Result<OrderedJson> { return t.window.title(); }},
      {"theme",
       [](const Target& t) -> Result<OrderedJson> { return t.window.theme() == config::Theme::Dark ? "dark" : "light"; }},
      {"current_monitor",
       [](const Target& t) -> Result<OrderedJson> {
         const shell::PhysicalRect frame{t.window.outer_position(), t.window.outer_size()};
         return monitor_json(monitor_mostly_under(frame, t.platform.monitors()));
       }},
      {"primary_monitor", [](const Target& t) -> Result<OrderedJson> { return monitor_json(t.platform.primary_monitor()); }},
      {"available_monitors",
       [](const Target& t) -> Result<OrderedJson> {
         auto list = OrderedJson::array();
         for (const auto& monitor : t.platform.monitors()) list.push_back(monitor_json(monitor));
         return list;
       }},
      {monitor_from_point,
       [](const Target& t) -> Result<OrderedJson> {
         return monitor_json(monitor_containing(t.point.x, t.point.y, t.platform.monitors()));
       }},
      {"cursor_position",
       [](const Target& t) -> Result<OrderedJson> {
         const auto cursor = t.window.cursor_position();
         if (!cursor) return std::unexpected(cursor.error());
         return OrderedJson{{"x", cursor->x}, {"y", cursor->y}};
       }},
      {"internal_toggle_maximize",
       [](const Target& t) -> Result<OrderedJson> {
         if (t.window.is_resizable()) t.window.toggle_maximize();
         return nullptr;
       }},
  };
  return table;
}

void answer(bridge::Invoke& invoke, const Result<OrderedJson>& result) {
  if (!result) return invoke.reject(result.error().message);
  invoke.answer(
      {bridge::InvokeResponse::Kind::OkJson, result->dump(-1, ' ', false, OrderedJson::error_handler_t::replace)});
}

Result<Point> point_of(const bridge::Invoke& invoke) {
  const auto x = invoke.arg<double>("x");
  if (!x) return std::unexpected(x.error());
  const auto y = invoke.arg<double>("y");
  if (!y) return std::unexpected(y.error());
  return Point{*x, *y};
}

}  // namespace

WindowPlugin::WindowPlugin(bridge::WindowDirectory& windows, std::optional<std::string> script)
    : bridge::Plugin("window"), windows_(windows), script_(std::move(script)) {}

bool WindowPlugin::handle(bridge::Invoke& invoke) {
  if (invoke.command() == "get_all_windows") {
    invoke.resolve(windows_.labels());
    return true;
  }
  const auto command = commands().find(invoke.command());
  if (command == commands().end()) return false;

  const auto label = invoke.arg<std::optional<std::string>>("label");
  if (!label) {
    invoke.reject(label.error().message);
    return true;
  }
  Point point;
  if (command->first == monitor_from_point) {
    const auto read = point_of(invoke);
    if (!read) {
      invoke.reject(read.error().message);
      return true;
    }
    point = *read;
  }
  std::string target = label->value_or("");
  if (target.empty()) target = invoke.window_label();

  // The task may outlive this call; std::function needs a copyable capture.
  auto pending = std::make_shared<bridge::Invoke>(std::move(invoke));
  windows_.platform().post([this, pending, run = command->second, target = std::move(target), point] {
    shell::NativeWindow* window = windows_.find(target);
    if (!window) return pending->reject(window_not_found);
    answer(*pending, run(Target{*window, windows_.platform(), point}));
  });
  return true;
}

}  // namespace questry::plugins::window
