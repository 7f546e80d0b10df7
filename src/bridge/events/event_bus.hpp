#pragma once
// The host's registry of page listeners and the delivery of emitted events to the web views
// that hold matching ones.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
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
  // A new document started in the web view: the registrations of the earlier ones rest,
  // neither delivered to nor holding a window open, until the engine shows their document
  // again. Those of the unnamed document (0) cannot return and are dropped, and only the last
  // `resting_documents` documents of a web view are kept.
  void set_aside_documents(const std::string& webview_label);
  // The engine shows that document of the web view again: its registrations hold once more.
  void restore_document(const std::string& webview_label, std::uint64_t document);
  // The web view's documents are gone for good: every registration of it is dropped.
  void forget_webview(const std::string& webview_label);

  // About what an engine keeps for going back.
  static constexpr std::size_t resting_documents = 8;

 private:
  struct Registration {
    std::uint32_t id = 0;
    std::uint64_t document = 0;
    EventTarget target;
    bool resting = false;
  };
  using Registrations = std::map<std::string, std::vector<Registration>, std::less<>>;

  void deliver(std::string_view event, const nlohmann::json& payload,
               const std::function<bool(const EventTarget& registration)>& wanted);

  WebviewDirectory& webviews_;
  std::atomic<std::uint32_t> next_id_{0};
  mutable std::mutex lock_;
  // Web view label → event name → registrations.
  std::map<std::string, Registrations, std::less<>> registry_;
  // Web view label → the documents whose registrations rest, oldest first.
  std::map<std::string, std::deque<std::uint64_t>, std::less<>> resting_;
};

}  // namespace questry::bridge
