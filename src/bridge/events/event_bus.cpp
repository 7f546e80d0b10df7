/*
 * Keeps page listeners by web view label and event name, and turns an emit into one script per
 * listening document. The three public emits differ just in the predicate they hand to `deliver`,
 * which walks the live web views and calls evaluate. Documents that a page has left stay
 * registered but marked as resting, so going back can revive them without a new listen. The
 * registry and the resting lists change together under one mutex, which is also held while scripts
 * are handed over, so evaluate must not call back into the bus on the same thread.
 */
#include "bridge/events/event_bus.hpp"

#include <algorithm>
#include <map>

#include "bridge/events/builtin_events.hpp"
#include "bridge/events/event_name.hpp"
#include "bridge/events/event_scripts.hpp"
#include "bridge/invoke.hpp"

namespace questry::bridge {

// The name is checked before an id is taken, so a refused name uses up no id and leaves no trace.
// Listening twice with the same handler makes two registrations with different ids, and both are
// delivered to.
Result<std::uint32_t> EventBus::listen(const std::string& webview_label, std::uint64_t document,
                                       const std::string& event, const EventTarget& target, std::uint32_t handler) {
  if (auto checked = check_event_name(event); !checked) return std::unexpected(checked.error());
  const std::uint32_t id = next_id_.fetch_add(1);
  // One hold for both, so no emit sees the registration before the document has it.
  const std::lock_guard hold(lock_);
  webviews_.evaluate(webview_label, document, listen_script(event, target, id, handler));
  registry_[webview_label][event].push_back({id, document, target});
  return id;
}

// The id is searched under this label and event alone, so a page cannot remove a listener of
// another web view by its id. Resting registrations are removed as well.
void EventBus::unlisten(const std::string& webview_label, const std::string& event, std::uint32_t id) {
  const std::lock_guard hold(lock_);
  const auto webview = registry_.find(webview_label);
  if (webview == registry_.end()) return;
  const auto named = webview->second.find(event);
  if (named == webview->second.end()) return;
  std::erase_if(named->second, [id](const Registration& registration) { return registration.id == id; });
}

void EventBus::emit(std::string_view event, const nlohmann::json& payload) {
  deliver(event, payload, [](const EventTarget&) { return true; });
}

void EventBus::emit_to(const EventTarget& target, std::string_view event, const nlohmann::json& payload) {
  deliver(event, payload, [&target](const EventTarget& registration) { return receives(registration, target); });
}

void EventBus::emit_to_window(std::string_view window_label, std::string_view event, const nlohmann::json& payload) {
  deliver(event, payload, [window_label](const EventTarget& registration) {
    return receives_window_event(registration, window_label);
  });
}

void EventBus::deliver(std::string_view event, const nlohmann::json& payload,
                       const std::function<bool(const EventTarget& registration)>& wanted) {
  // The payload is serialized once, before any lock is taken, and the same text goes into every
  // script.
  const std::string payload_json = to_json_text(payload);
  for (const auto& label : webviews_.live_webviews()) {
    // Locked anew for each web view, so listeners may come and go between two of them; within one
    // web view the set is fixed until its scripts are handed over.
    const std::lock_guard hold(lock_);
    const auto webview = registry_.find(label);
    if (webview == registry_.end()) continue;
    const auto named = webview->second.find(event);
    if (named == webview->second.end()) continue;
    // Each listening document gets the ids of its own listeners only, in registration order.
    std::map<std::uint64_t, std::vector<std::uint32_t>> ids_by_document;
    // With registrations (id 3, document 7), (id 4, document 0) and (id 5, document 7), all
    // wanted, document 0 gets [4] and document 7 gets [3, 5]: two scripts, not three.
    for (const auto& registration : named->second) {
      if (!registration.resting && wanted(registration.target)) {
        ids_by_document[registration.document].push_back(registration.id);
      }
    }
    for (const auto& [document, ids] : ids_by_document) {
      webviews_.evaluate(label, document, emit_script(event, payload_json, ids));
    }
  }
}

bool EventBus::close_blocked(std::string_view window_label) const {
  const std::lock_guard hold(lock_);
  return std::ranges::any_of(registry_, [window_label](const auto& webview) {
    const auto named = webview.second.find(builtin_event::close_requested);
    if (named == webview.second.end()) return false;
    return std::ranges::any_of(named->second, [window_label](const Registration& registration) {
      // Any is ruled out first because receives_window_event accepts it for every window; without
      // this test a page that merely observes all close requests would keep windows open.
      return !registration.resting && registration.target.kind != EventTarget::Kind::Any &&
             receives_window_event(registration.target, window_label);
    });
  });
}

void EventBus::set_aside_documents(const std::string& webview_label) {
  const std::lock_guard hold(lock_);
  const auto webview = registry_.find(webview_label);
  if (webview == registry_.end()) return;
  auto& resting = resting_[webview_label];
  for (auto& [event, registrations] : webview->second) {
    std::erase_if(registrations, [](const Registration& registration) { return registration.document == 0; });
    for (auto& registration : registrations) {
      registration.resting = true;
      // A document with several listeners is queued once, and one that already rests keeps its
      // place, so the front stays the longest resting.
      if (std::ranges::find(resting, registration.document) == resting.end()) resting.push_back(registration.document);
    }
  }
  // With documents 1 to 9 resting, 1 is dropped from every event name and 2 to 9 stay.
  while (resting.size() > resting_documents) {
    const std::uint64_t dropped = resting.front();
    resting.pop_front();
    for (auto& [event, registrations] : webview->second) {
      std::erase_if(registrations, [dropped](const Registration& registration) { return registration.document == dropped; });
    }
  }
}

// Does not put other documents to rest. A set_aside_documents call made afterwards would rest this
// one again, so when a page goes back that call has to come first. A document already dropped from
// the queue has no registrations left, and nothing happens.
void EventBus::restore_document(const std::string& webview_label, std::uint64_t document) {
  const std::lock_guard hold(lock_);
  const auto webview = registry_.find(webview_label);
  if (webview == registry_.end()) return;
  for (auto& [event, registrations] : webview->second) {
    for (auto& registration : registrations) {
      if (registration.document == document) registration.resting = false;
    }
  }
  // Leaving the queue matters as much as clearing the flag: otherwise the shown document could be
  // dropped as the oldest, and on its next rest it would keep its old place.
  std::erase(resting_[webview_label], document);
}

void EventBus::forget_webview(const std::string& webview_label) {
  const std::lock_guard hold(lock_);
  registry_.erase(webview_label);
  resting_.erase(webview_label);
}

}  // namespace questry::bridge
