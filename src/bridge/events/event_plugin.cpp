/*
 * Maps the four page commands onto the event bus. Each handler decodes its arguments, rejects with
 * the first error, then calls the bus and resolves. The web view and document of a listener come
 * from the invoke itself and not from the arguments, so a page registers listeners for itself
 * alone.
 */
#include "bridge/events/event_plugin.hpp"

#include "bridge/events/event_name.hpp"
#include "bridge/init_scripts.hpp"
#include "bridge/invoke.hpp"

namespace questry::bridge {

EventPlugin::EventPlugin(EventBus& bus) : Plugin("event"), bus_(bus) {}

std::optional<std::string> EventPlugin::initialization_script() const { return event_plugin_script(); }

// True means the command was answered, even if the answer was a rejection; false means the name is
// not one of the four and the invoke was left untouched.
bool EventPlugin::handle(Invoke& invoke) {
  const std::string& command = invoke.command();
  if (command == "listen") {
    listen(invoke);
  } else if (command == "unlisten") {
    unlisten(invoke);
  } else if (command == "emit") {
    emit(invoke);
  } else if (command == "emit_to") {
    emit_to(invoke);
  } else {
    return false;
  }
  return true;
}

// Arguments are read in the order of each command's parameter list; the first failure is
// the answer.
void EventPlugin::listen(Invoke& invoke) {
  const auto event = invoke.arg<EventName>("event");
  if (!event) return invoke.reject(event.error().message);
  const auto target = invoke.arg<EventTarget>("target");
  if (!target) return invoke.reject(target.error().message);
  const auto handler = invoke.arg<std::uint32_t>("handler");
  if (!handler) return invoke.reject(handler.error().message);
  // The bus checks the name again and can fail on its own, hence the second test before resolving
  // with the new event id.
  const auto id = bus_.listen(invoke.webview_label(), invoke.page_document().id, event->text, *target, *handler);
  if (!id) return invoke.reject(id.error().message);
  invoke.resolve(*id);
}

void EventPlugin::unlisten(Invoke& invoke) {
  const auto event = invoke.arg<EventName>("event");
  if (!event) return invoke.reject(event.error().message);
  const auto id = invoke.arg<std::uint32_t>("eventId");
  if (!id) return invoke.reject(id.error().message);
  // An id that is not registered resolves like a known one, so unlistening twice is no error for
  // the page.
  bus_.unlisten(invoke.webview_label(), event->text, *id);
  invoke.resolve(nullptr);
}

void EventPlugin::emit(Invoke& invoke) {
  const auto event = invoke.arg<EventName>("event");
  if (!event) return invoke.reject(event.error().message);
  const auto payload = invoke.arg<std::optional<Json>>("payload");
  if (!payload) return invoke.reject(payload.error().message);
  // The outer result tells whether the argument could be read, the inner optional whether it holds
  // a value; an empty one is emitted as JSON null.
  bus_.emit(event->text, payload->value_or(nullptr));
  invoke.resolve(nullptr);
}

void EventPlugin::emit_to(Invoke& invoke) {
  // The target is read before the event here, the reverse of `listen`, so when both are bad the
  // page sees the target's error.
  const auto target = invoke.arg<EventTarget>("target");
  if (!target) return invoke.reject(target.error().message);
  const auto event = invoke.arg<EventName>("event");
  if (!event) return invoke.reject(event.error().message);
  const auto payload = invoke.arg<std::optional<Json>>("payload");
  if (!payload) return invoke.reject(payload.error().message);
  bus_.emit_to(*target, event->text, payload->value_or(nullptr));
  invoke.resolve(nullptr);
}

}  // namespace questry::bridge
