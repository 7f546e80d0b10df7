#pragma once
// Who an event is meant for, and which listeners an emit to a target reaches.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace questry::bridge {

struct EventTarget {
  enum class Kind { Any, AnyLabel, App, Window, Webview, WebviewWindow };
  Kind kind = Kind::Any;
  // Empty for Any and App.
  std::string label;
  bool operator==(const EventTarget&) const = default;
};

// Reads {"kind": ..., "label": ...}; "label" only for the labelled kinds. Any other shape
// throws: the JSON reader's exception, or std::invalid_argument for an unknown kind.
void from_json(const nlohmann::json& json, EventTarget& target);
// {"kind":"Window","label":"main"}; no "label" for Any and App.
void to_json(nlohmann::json& json, const EventTarget& target);

// Whether a listener registered for `registration` gets an event emitted to `emitted`.
bool receives(const EventTarget& registration, const EventTarget& emitted);
// Whether a listener registered for `registration` gets an event of the window `window_label`.
bool receives_window_event(const EventTarget& registration, std::string_view window_label);

}  // namespace questry::bridge
