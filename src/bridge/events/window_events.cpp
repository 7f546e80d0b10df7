/*
 * Translates a native window event into a name, a JSON payload and an address, then sends it
 * through the event bus. The two steps are separate, so a caller can look at the event, for
 * instance to check for a blocked close, before emitting it. The address picks between the bus's
 * two ways of reaching a window's listeners.
 */
#include "bridge/events/window_events.hpp"

#include <string>
#include <variant>

#include "bridge/events/builtin_events.hpp"

namespace questry::bridge {
namespace {

using Json = nlohmann::json;
using Address = HostEvent::Address;

Json position_json(const shell::PhysicalPosition& position) { return {{"x", position.x}, {"y", position.y}}; }
Json size_json(const shell::PhysicalSize& size) { return {{"width", size.width}, {"height", size.height}}; }

// Merges the lambdas below into one visitor. std::visit needs a match for each alternative of the
// variant, so a new window event without a lambda fails to compile.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

HostEvent host_event_for(const shell::WindowEvent& event, bool webview_window) {
  // Used by the four drag events alone; the others keep the default, Window.
  const Address drag_address = webview_window ? Address::AnyLabel : Address::Window;
  return std::visit(
      Overloaded{
          [](const shell::CloseRequested&) { return HostEvent{builtin_event::close_requested, nullptr}; },
          [](const shell::Destroyed&) { return HostEvent{builtin_event::destroyed, nullptr}; },
          [](const shell::Focused& focused) {
            // One native event becomes two names, so the payload is null and a page learns the
            // direction from the name.
            return HostEvent{focused.focused ? builtin_event::focus : builtin_event::blur, nullptr};
          },
          [](const shell::Moved& moved) { return HostEvent{builtin_event::move, position_json(moved.position)}; },
          [](const shell::Resized& resized) { return HostEvent{builtin_event::resize, size_json(resized.size)}; },
          [](const shell::ScaleFactorChanged& changed) {
            // The new size travels with the factor, so a page can apply both from a single event:
            // {"scaleFactor": 1.5, "size": {"width": 1200, "height": 900}}.
            return HostEvent{builtin_event::scale_change,
                             {{"scaleFactor", changed.scale_factor}, {"size", size_json(changed.new_inner_size)}}};
          },
          [](const shell::ThemeChanged& changed) {
            return HostEvent{builtin_event::theme_changed, changed.theme == config::Theme::Dark ? "dark" : "light"};
          },
          [&](const shell::DragEnter& drag) {
            return HostEvent{builtin_event::drag_enter, {{"paths", drag.paths}, {"position", position_json(drag.position)}},
                             drag_address};
          },
          [&](const shell::DragOver& drag) {
            // Carries no paths, unlike enter and drop; a page that needs them while hovering has
            // to keep those from the enter event.
            return HostEvent{builtin_event::drag_over, {{"position", position_json(drag.position)}}, drag_address};
          },
          [&](const shell::DragDrop& drag) {
            return HostEvent{builtin_event::drag_drop, {{"paths", drag.paths}, {"position", position_json(drag.position)}},
                             drag_address};
          },
          [&](const shell::DragLeave&) { return HostEvent{builtin_event::drag_leave, nullptr, drag_address}; },
      },
      event);
}

void emit_host_event(EventBus& bus, std::string_view window_label, const HostEvent& event) {
  if (event.address == Address::AnyLabel) {
    // For window "main" this also reaches listeners for AnyLabel "main" and Webview "main", which
    // emit_to_window passes over. Both ways reach listeners for Any.
    bus.emit_to({EventTarget::Kind::AnyLabel, std::string(window_label)}, event.name, event.payload);
  } else {
    bus.emit_to_window(window_label, event.name, event.payload);
  }
}

}  // namespace questry::bridge
