#include "plugins/window/window_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace questry::plugins::window {
namespace {

std::int64_t overlap(std::int32_t start_a, std::uint32_t length_a, std::int32_t start_b, std::uint32_t length_b) {
  const std::int64_t start = std::max<std::int64_t>(start_a, start_b);
  const std::int64_t end = std::min(std::int64_t{start_a} + length_a, std::int64_t{start_b} + length_b);
  return std::max<std::int64_t>(end - start, 0);
}

std::int64_t shared_area(const shell::PhysicalRect& a, const shell::PhysicalRect& b) {
  return overlap(a.position.x, a.size.width, b.position.x, b.size.width) *
         overlap(a.position.y, a.size.height, b.position.y, b.size.height);
}

// A desktop coordinate as the pixel it falls in; none beyond what a position can hold.
std::optional<std::int32_t> pixel(double value) {
  const double floored = std::floor(value);
  if (!(floored >= std::numeric_limits<std::int32_t>::min() && floored <= std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(floored);
}

}  // namespace

OrderedJson size_json(shell::PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

OrderedJson position_json(shell::PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

OrderedJson monitor_json(const std::optional<shell::Monitor>& monitor) {
  if (!monitor) return nullptr;
  // Without a known work area the whole monitor is usable.
  const shell::PhysicalRect work_area = monitor->work_area.value_or(monitor->rect);
  OrderedJson json;
  json["name"] = monitor->name.empty() ? OrderedJson(nullptr) : OrderedJson(monitor->name);
  json["size"] = size_json(monitor->rect.size);
  json["position"] = position_json(monitor->rect.position);
  json["workArea"] = {{"position", position_json(work_area.position)}, {"size", size_json(work_area.size)}};
  json["scaleFactor"] = monitor->scale_factor;
  return json;
}

std::optional<shell::Monitor> monitor_mostly_under(const shell::PhysicalRect& window,
                                                   const std::vector<shell::Monitor>& monitors) {
  std::optional<shell::Monitor> best;
  std::int64_t best_area = 0;
  for (const auto& monitor : monitors) {
    const std::int64_t area = shared_area(window, monitor.rect);
    if (area > best_area) {
      best = monitor;
      best_area = area;
    }
  }
  return best;
}

std::optional<shell::Monitor> monitor_containing(double x, double y, const std::vector<shell::Monitor>& monitors) {
  const auto column = pixel(x);
  const auto row = pixel(y);
  if (!column || !row) return std::nullopt;
  const auto found = std::ranges::find_if(monitors, [&](const auto& monitor) { return monitor.rect.contains({*column, *row}); });
  if (found == monitors.end()) return std::nullopt;
  return *found;
}

}  // namespace questry::plugins::window
