#pragma once
// The host's registry of page listeners and the delivery of emitted events to the web views
// that hold matching ones.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "bridge/events/event_target.hpp"
#include "bridge/events/webview_directory.hpp"

namespace questry::bridge {

// Safe to use from any thread.
class EventBus {
 public:
  explicit EventBus(WebviewDirectory& webviews) : webviews_(webviews) {}

  // Records a page listener and defines it in the listening document of the web view (0: its
  // top-level document), where its events are delivered; the answer is its event id, unique
  // for the run. Fails for a name that breaks the name rule.
  Result<std::uint32_t> listen(const std::string& webview_label, std::uint64_t document, const std::string& event,
                               const EventTarget& target, std::uint32_t handler);
  // Unknown labels, names and ids are ignored.
  void unlisten(const std::string& webview_label, const std::string& event, std::uint32_t id);

  // To every listener of the name, whatever its target.
  void emit(std::string_view event, const nlohmann::json& payload);
  void emit_to(const EventTarget& target, std::string_view event, const nlohmann::json& payload);
  // To listeners for Any, or for Window or WebviewWindow with the window's label.
  void emit_to_window(std::string_view window_label, std::string_view event, const nlohmann::json& payload);

  // Whether a page asked to handle the close of the window itself: a close-requested
  // listener for Window or WebviewWindow with its label.
  bool close_blocked(std::string_view window_label) const;
  // Drops every registration of the web view; called when a new document starts in it.
  void forget_webview_document(const std::string& webview_label);

 private:
  struct Registration {
    std::uint32_t id = 0;
    std::uint64_t document = 0;
    EventTarget target;
  };
  using Registrations = std::map<std::string, std::vector<Registration>, std::less<>>;

  void deliver(std::string_view event, const nlohmann::json& payload,
               const std::function<bool(const EventTarget& registration)>& wanted);

  WebviewDirectory& webviews_;
  std::atomic<std::uint32_t> next_id_{0};
  mutable std::mutex lock_;
  // Web view label → event name → registrations.
  std::map<std::string, Registrations, std::less<>> registry_;
};

}  // namespace questry::bridge
