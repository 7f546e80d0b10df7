#pragma once
// The shell's table of native windows and everything it decides for them: placement at
// creation, the web view's attributes, close requests and their vetoes, focus derived from
// the web view, page fullscreen, page close requests and file drags.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_context.hpp"
#include "shell/engine_environment.hpp"
#include "shell/platform/platform.hpp"
#include "bridge/plugin_registry.hpp"
#include "shell/webview_bridge.hpp"

namespace questry::shell {

struct WebviewRecord {
  std::string label;
  std::uint32_t id = 0;
  std::unique_ptr<NativeWebview> native;
  bool closed = false;  // the page closed it; the record stays for the window's life
  bool drag_entered = false;
};

struct WindowRecord {
  std::uint64_t id = 0;
  std::string label;
  std::unique_ptr<NativeWindow> native;
  std::vector<WebviewRecord> webviews;
  // Shared with the web view's focus handlers.
  std::mutex focus_lock;
  std::optional<std::string> focused_webview;
  std::map<std::uint32_t, WindowListener> listeners;
  std::optional<config::Color> background_color;
  bool transparent = false;
};

class WindowHost {
 public:
  struct Hooks {
    // Every window event after the window's listeners saw it.
    std::function<void(const std::string& label, const WindowEvent& event)> window_event;
    std::function<void()> last_window_destroyed;
    // Whether a page keeps the window from closing; asked before the listeners see a close request.
    std::function<bool(const std::string& label)> close_blocked;
    // A new document started in the web view: what the earlier ones registered rests, in case
    // the engine shows one of them again.
    std::function<void(const std::string& webview_label)> document_started;
    // The engine shows that earlier document of the web view again.
    std::function<void(const std::string& webview_label, std::uint64_t document)> document_shown_again;
    // The web view's documents are gone for good (it closed, or its process died).
    std::function<void(const std::string& webview_label)> documents_gone;
    std::function<void(const std::string& window_label)> window_created;
    std::function<void(const std::string& webview_label)> webview_created;
  };

  WindowHost(Platform& platform, const bridge::PluginRegistry& plugins, const shell::AppContext& context,
             WebviewBridge& bridge, Hooks hooks);

  // Recorded once at start-up; every web view creation reads it.
  void set_engine_installed(bool installed) { engine_installed_ = installed; }

  Result<void> create_window(const config::WindowSettings& settings);
  // Offers the window's close to its listeners and destroys it unless one vetoes.
  void request_close(const std::string& label);

  std::optional<std::uint32_t> add_listener(const std::string& label, WindowListener listener);
  std::vector<std::string> window_labels() const;
  std::vector<std::string> live_webview_labels() const;
  std::optional<WebviewAddress> webview_address(const std::string& webview_label) const;
  bool has_webview(const std::string& window_label) const;
  // The native window with exactly this label, or null.
  NativeWindow* native_window(std::string_view label) const;
  // The live native web view at `address`, or null.
  NativeWebview* webview(const WebviewAddress& address) const;

 private:
  std::shared_ptr<WindowRecord> find(std::uint64_t id) const;
  std::shared_ptr<WindowRecord> find(const std::string& label) const;
  void place(WindowRecord& record, const config::WindowSettings& settings);
  Result<void> create_webview(WindowRecord& record, const config::WindowSettings& settings);
  Result<EngineSetup> prepare_engine_for(const config::WindowSettings& settings);
  bool decide_navigation(std::uint64_t window_id, const std::string& webview_label, const std::string& url) const;

  void on_window_event(std::uint64_t window_id, const WindowEvent& event);
  // Asks the window's live pages from `first` on, one after the other, whether they let a
  // user's close go; once all did, the close goes on as any other.
  void ask_pages_to_close(std::uint64_t window_id, std::size_t first);
  void on_webview_event(std::uint64_t window_id, const std::string& webview_label, const WebviewEvent& event);
  void deliver(WindowRecord& record, WindowEvent& event);
  void close_record(const std::shared_ptr<WindowRecord>& record);
  void forget(std::uint64_t window_id);
  void report_focus(WindowRecord& record, const std::string& webview_label, bool gained);
  void report_drag(WindowRecord& record, WebviewRecord& webview, WindowEvent drag);

  Platform& platform_;
  const bridge::PluginRegistry& plugins_;
  const shell::AppContext& context_;
  WebviewBridge& bridge_;
  Hooks hooks_;
  bool engine_installed_ = true;
  WebContexts web_contexts_;
  std::vector<std::shared_ptr<WindowRecord>> windows_;
  std::uint64_t next_window_id_ = 1;
  std::uint32_t next_webview_id_ = 1;
  std::uint32_t next_listener_id_ = 1;
};

}  // namespace questry::shell
