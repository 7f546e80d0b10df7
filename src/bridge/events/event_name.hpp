#pragma once
// The rule for event names: Unicode letters and digits, "-", "/", ":" and "_".
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"

namespace questry::bridge {

// The name itself when it keeps the rule; the empty name does. Invalid UTF-8 does not.
Result<std::string> check_event_name(std::string_view name);

// A command argument that keeps the rule.
struct EventName {
  std::string text;
};

// A name that breaks the rule throws std::invalid_argument with the rule's text, which
// argument decoding reports like the JSON reader's own messages.
void from_json(const nlohmann::json& json, EventName& name);

}  // namespace questry::bridge
