/*
 * Converts event targets to and from JSON and decides which registrations an emit reaches. One
 * table of kind names serves both directions. Matching comes in two forms, one for an emit to a
 * target and one for a window's own events, and they treat the labelled kinds differently.
 */
#include "bridge/events/event_target.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "bridge/ipc/text_template.hpp"

namespace questry::bridge {
namespace {

using Kind = EventTarget::Kind;

// A new kind needs a row here: `to_json` uses the row it finds without testing for the end. The
// list in the error text below has to follow too.
constexpr std::array<std::pair<Kind, std::string_view>, 6> kind_names{{
    {Kind::Any, "Any"},
    {Kind::AnyLabel, "AnyLabel"},
    {Kind::App, "App"},
    {Kind::Window, "Window"},
    {Kind::Webview, "Webview"},
    {Kind::WebviewWindow, "WebviewWindow"},
}};
constexpr std::string_view unknown_kind =
    "unknown event target kind `{}`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`";

bool labelled(Kind kind) { return kind != Kind::Any && kind != Kind::App; }

bool labelled_as(const EventTarget& target, std::initializer_list<Kind> kinds, std::string_view label) {
  return target.label == label && std::ranges::find(kinds, target.kind) != kinds.end();
}

}  // namespace

void from_json(const nlohmann::json& json, EventTarget& target) {
  const auto name = json.at("kind").get<std::string>();
  const auto known = std::ranges::find(kind_names, name, &std::pair<Kind, std::string_view>::second);
  if (known == kind_names.end()) throw std::invalid_argument(fill(unknown_kind, {name}));
  target.kind = known->first;
  // A label sent with Any or App is ignored and stored as empty, so two such targets compare equal
  // whatever the JSON carried.
  target.label = labelled(target.kind) ? json.at("label").get<std::string>() : std::string();
}

void to_json(nlohmann::json& json, const EventTarget& target) {
  const auto named = std::ranges::find(kind_names, target.kind, &std::pair<Kind, std::string_view>::first);
  json = {{"kind", named->second}};
  if (labelled(target.kind)) json["label"] = target.label;
}

bool receives(const EventTarget& registration, const EventTarget& emitted) {
  // Comes before the switch because a listener for Any hears every emit, even one to App or to a
  // label it does not carry.
  if (registration.kind == Kind::Any) return true;
  const std::string_view label = emitted.label;
  switch (emitted.kind) {
    case Kind::Any:
      return true;
    case Kind::AnyLabel:
      return labelled_as(registration, {Kind::AnyLabel, Kind::Window, Kind::Webview, Kind::WebviewWindow}, label);
    case Kind::App:
      return registration.kind == Kind::App;
    case Kind::Window:
      // An emit to Window "main" reaches AnyLabel "main" and Window "main", but not WebviewWindow
      // "main": the specific kinds do not stand in for one another.
      return labelled_as(registration, {Kind::AnyLabel, Kind::Window}, label);
    case Kind::Webview:
      return labelled_as(registration, {Kind::AnyLabel, Kind::Webview}, label);
    case Kind::WebviewWindow:
      return labelled_as(registration, {Kind::AnyLabel, Kind::WebviewWindow}, label);
  }
  return false;
}

// Unlike an emit to Window, this reaches WebviewWindow and leaves out AnyLabel, so a window's own
// events and a page's emit to that window have different audiences.
bool receives_window_event(const EventTarget& registration, std::string_view window_label) {
  return registration.kind == Kind::Any || labelled_as(registration, {Kind::Window, Kind::WebviewWindow}, window_label);
}

}  // namespace questry::bridge
