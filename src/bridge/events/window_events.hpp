#pragma once
// The events the host emits for what happens to a native window.
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/events/event_bus.hpp"
#include "shell/platform/window_event.hpp"

namespace questry::bridge {

struct HostEvent {
  // Window: the window's own listeners (emit to a window). AnyLabel: everything carrying the
  // window's label, so the web view of a web view window gets its drags too.
  enum class Address { Window, AnyLabel };
  std::string_view name;
  nlohmann::json payload;
  Address address = Address::Window;
};

// `webview_window`: the window shows its own web view, rather than being a plain window.
HostEvent host_event_for(const shell::WindowEvent& event, bool webview_window);
// Emits `event` of the window `window_label` as its address says. The close-request check
// (EventBus::close_blocked) is the caller's, before this.
void emit_host_event(EventBus& bus, std::string_view window_label, const HostEvent& event);

}  // namespace questry::bridge
