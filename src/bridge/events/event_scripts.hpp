#pragma once
// The scripts the event bus evaluates in a web view: one records a page listener in the
// document's registry, the other hands an event to the document's delivery function.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/event_target.hpp"

namespace questry::bridge {

std::string listen_script(std::string_view event, const EventTarget& target, std::uint32_t id,
                          std::uint32_t handler);
// `payload_json` is JSON text; `ids` are the document's listeners to run, in that order.
std::string emit_script(std::string_view event, std::string_view payload_json, const std::vector<std::uint32_t>& ids);

}  // namespace questry::bridge
