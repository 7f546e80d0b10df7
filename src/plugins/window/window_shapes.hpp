#pragma once
// The JSON the window commands answer with. Ordered: pages see the fields in this order.
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/platform/platform.hpp"

namespace questry::plugins::window {

using OrderedJson = nlohmann::ordered_json;

OrderedJson size_json(shell::PhysicalSize size);
OrderedJson position_json(shell::PhysicalPosition position);
// Null for no monitor.
OrderedJson monitor_json(const std::optional<shell::Monitor>& monitor);

// The monitor covering the largest part of `window`; none when it is on no monitor at all.
// Ties go to the earlier monitor.
std::optional<shell::Monitor> monitor_mostly_under(const shell::PhysicalRect& window,
                                                   const std::vector<shell::Monitor>& monitors);
std::optional<shell::Monitor> monitor_containing(double x, double y, const std::vector<shell::Monitor>& monitors);

}  // namespace questry::plugins::window
