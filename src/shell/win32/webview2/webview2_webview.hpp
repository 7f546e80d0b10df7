#pragma once
// A WebView2 web view filling its window's container: the engine's environment and
// controller, the settings, scripts, protocols and handlers it is set up with, and the
// scripts the shell runs in its documents.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform/platform.hpp"
#include "shell/script_queue.hpp"
#include "shell/win32/webview2/com_ptr.hpp"
#include "shell/win32/webview2/webview2_interfaces.hpp"
#include "shell/win32/webview2_loader.hpp"
#include "shell/win32/win32_window.hpp"

namespace questry::shell::win32 {

class WebView2Webview final : public NativeWebview {
 public:
  // Creates the environment and the controller, pumping the UI thread's messages until the
  // engine has made each, then sets the web view up and starts loading the start URL.
  static Result<std::unique_ptr<NativeWebview>> create(Win32NativeWindow& window, const WebviewAttributes& attributes,
                                                       const EngineSetup& engine, const WebView2Loader& loader,
                                                       Platform& platform, WebviewEventHandler on_event,
                                                       NavigationDecider decide_navigation);
  ~WebView2Webview() override;

  void close() override;
  void ask_to_close(std::function<void()> let_go) override { let_go(); }
  void evaluate_script(std::uint64_t document, const std::string& script) override;
  void evaluate_script_ahead(std::uint64_t document, const std::string& script) override;
  PhysicalPosition position() const override { return {0, 0}; }
  PhysicalSize size() const override;

 private:
  class DeferredAnswer;
  WebView2Webview(Win32NativeWindow& window, Platform& platform, WebviewEventHandler on_event,
                  NavigationDecider decide_navigation);
  Result<void> set_up(const WebviewAttributes& attributes, Win32NativeWindow& window);
  void apply_settings(const WebviewAttributes& attributes);
  Result<void> add_handlers();
  // A posted text, judged by the origin of the document that posted it.
  void report_message(ICoreWebView2WebMessageReceivedEventArgs* args, std::uint64_t document);
  void serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  void watch_frame(ICoreWebView2Frame* frame);
  void hand_to_engine(ScriptBatch batch);
  // False when the script's document cannot take it.
  bool start_script(const PageScript& script);
  void emit(const WebviewEvent& event) const;

  HWND container_;
  Platform& platform_;
  WebviewEventHandler on_event_;
  NavigationDecider decide_navigation_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> webview_;
  // The documents of child frames, by the number the shell knows them by (the top one is 0).
  std::map<std::uint64_t, ComPtr<ICoreWebView2Frame2>> frames_;
  std::uint64_t next_frame_ = 1;
  // Requests whose URL starts "http://<name>.localhost", with the handler of that protocol.
  std::vector<std::pair<std::string, ProtocolHandler>> protocols_;
  // One script per ExecuteScript: each runs on its own, so one that throws stops no other.
  ScriptQueue scripts_{128, 1};
  // Answers come back from any thread, posted; they find out here whether the view still is.
  std::shared_ptr<WebView2Webview*> self_;
};

}  // namespace questry::shell::win32
