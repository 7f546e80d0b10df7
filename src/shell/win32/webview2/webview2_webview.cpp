#include "shell/win32/webview2/webview2_webview.hpp"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "base/url.hpp"
#include "os/windows/wide_text.hpp"
#include "shell/win32/webview2/com_callback.hpp"
#include "shell/win32/webview2/environment_completed_handler.hpp"
#include "shell/win32/webview2/engine_text.hpp"
#include "shell/win32/webview2/environment_options.hpp"
#include "shell/win32/webview2/message_pump.hpp"
#include "shell/win32/webview2/web_resource_exchange.hpp"
#include "shell/win32/webview2/webview2_errors.hpp"

namespace questry::shell::win32 {

extern const std::string_view page_channel_script;

namespace {

using os::windows::to_wide;

// Gives every document its `ipc` object, before any other script.
constexpr const wchar_t* ipc_object_script =
    L"Object.defineProperty(window, 'ipc', { value: Object.freeze({ postMessage: s=> window.chrome.webview.postMessage(s) }) });";

// The keyed channel's function, handed to the script that makes the document's channel from it.
std::string keyed_channel_installer(std::string_view keyed_channel) {
  while (!keyed_channel.empty() && (keyed_channel.back() == ';' || std::isspace(static_cast<unsigned char>(keyed_channel.back())))) {
    keyed_channel.remove_suffix(1);
  }
  return std::string(page_channel_script) + "(" + std::string(keyed_channel) + ");";
}

std::string origin_of(const std::string& url) {
  const auto parsed = Url::parse(url);
  return parsed ? parsed->origin() : "null";
}

// The loader's handler for the new environment.
class EnvironmentCompleted final : public ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
 public:
  EnvironmentCompleted(bool& done, HRESULT& result, ComPtr<ICoreWebView2Environment>& environment)
      : done_(done), result_(result), environment_(environment) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(id, __uuidof(IUnknown))) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Environment* environment) override {
    if (done_) return S_OK;
    result_ = result;
    environment_ = ComPtr<ICoreWebView2Environment>::share(environment);
    done_ = true;
    return S_OK;
  }

 private:
  ~EnvironmentCompleted() = default;
  std::atomic<ULONG> references_{1};
  bool& done_;
  HRESULT& result_;
  ComPtr<ICoreWebView2Environment>& environment_;
};

Result<ComPtr<ICoreWebView2Environment>> create_environment(const WebView2Loader& loader, const EngineSetup& engine) {
  EnvironmentSettings settings;
  settings.browser_arguments = to_wide(engine.browser_arguments);
  settings.language = to_wide(engine.language.value_or(""));
  const auto options = EnvironmentOptions::make(settings);
  const std::wstring data_folder = engine.data_folder ? engine.data_folder->wstring() : std::wstring();
  // The handler lives on the heap: the loader may hold it past this call.
  bool done = false;
  HRESULT result = E_FAIL;
  ComPtr<ICoreWebView2Environment> environment;
  auto* handler = new EnvironmentCompleted(done, result, environment);
  const HRESULT started = loader.create_environment(data_folder.c_str(), options.get(), handler);
  if (FAILED(started)) {
    handler->Release();
    return fail(webview2_error(started, "cannot create the environment"));
  }
  const bool completed = pump_messages_until(done);
  handler->Release();
  if (!completed) return fail("WebView2 error: the program quit while the environment was being created");
  if (FAILED(result) || !environment) return fail(webview2_error(FAILED(result) ? result : E_FAIL, "cannot create the environment"));
  return environment;
}

Result<ComPtr<ICoreWebView2Controller>> create_controller(ICoreWebView2Environment* environment, HWND container,
                                                          bool incognito) {
  bool done = false;
  HRESULT result = E_FAIL;
  ComPtr<ICoreWebView2Controller> controller;
  const auto handler = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [&](HRESULT error, ICoreWebView2Controller* made) {
        if (done) return S_OK;
        result = error;
        controller = ComPtr<ICoreWebView2Controller>::share(made);
        done = true;
        return S_OK;
      });
  HRESULT started = E_NOINTERFACE;
  ComPtr<ICoreWebView2ControllerOptions> options;
  const auto with_options = ComPtr<ICoreWebView2Environment>::share(environment).as<ICoreWebView2Environment10>();
  if (with_options && SUCCEEDED(with_options->CreateCoreWebView2ControllerOptions(options.put())) && options) {
    options->put_IsInPrivateModeEnabled(incognito);
    started = with_options->CreateCoreWebView2ControllerWithOptions(container, options.get(), handler.get());
  } else {
    started = environment->CreateCoreWebView2Controller(container, handler.get());
  }
  if (FAILED(started)) return fail(webview2_error(started, "cannot create the controller"));
  if (!pump_messages_until(done)) return fail("WebView2 error: the program quit while the controller was being created");
  if (FAILED(result) || !controller) return fail(webview2_error(FAILED(result) ? result : E_FAIL, "cannot create the controller"));
  return controller;
}

}  // namespace

WebView2Webview::WebView2Webview(Win32NativeWindow& window, Platform& platform, WebviewEventHandler on_event,
                                 NavigationDecider decide_navigation)
    : container_(window.container()),
      platform_(platform),
      on_event_(std::move(on_event)),
      decide_navigation_(std::move(decide_navigation)),
      self_(std::make_shared<WebView2Webview*>(this)) {}

WebView2Webview::~WebView2Webview() {
  *self_ = nullptr;
  close();
}

Result<std::unique_ptr<NativeWebview>> WebView2Webview::create(Win32NativeWindow& window,
                                                               const WebviewAttributes& attributes,
                                                               const EngineSetup& engine, const WebView2Loader& loader,
                                                               Platform& platform, WebviewEventHandler on_event,
                                                               NavigationDecider decide_navigation) {
  if (!window.container()) return fail("WebView2 error: the window has no container for the web view");
  std::unique_ptr<WebView2Webview> webview(
      new WebView2Webview(window, platform, std::move(on_event), std::move(decide_navigation)));
  auto environment = create_environment(loader, engine);
  if (!environment) return std::unexpected(environment.error());
  webview->environment_ = std::move(*environment);
  auto controller = create_controller(webview->environment_.get(), webview->container_, attributes.incognito);
  if (!controller) return std::unexpected(controller.error());
  webview->controller_ = std::move(*controller);
  if (auto ready = webview->set_up(attributes, window); !ready) return std::unexpected(ready.error());
  return std::unique_ptr<NativeWebview>(std::move(webview));
}

Result<void> WebView2Webview::set_up(const WebviewAttributes& attributes, Win32NativeWindow& window) {
  if (FAILED(controller_->get_CoreWebView2(webview_.put())) || !webview_) {
    return fail("WebView2 error: the controller has no web view");
  }
  // The page's colour scheme follows the window's theme, whatever the system's.
  if (const auto profiled = webview_.as<ICoreWebView2_13>()) {
    ComPtr<ICoreWebView2Profile> profile;
    if (SUCCEEDED(profiled->get_Profile(profile.put())) && profile) {
      profile->put_PreferredColorScheme(window.theme() == config::Theme::Dark ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                                                              : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT);
    }
  }
  if (attributes.background_color) {
    if (const auto coloured = controller_.as<ICoreWebView2Controller2>()) {
      const auto& colour = *attributes.background_color;
      coloured->put_DefaultBackgroundColor(
          COREWEBVIEW2_COLOR{static_cast<BYTE>(colour.alpha == 0 ? 0 : 255), colour.red, colour.green, colour.blue});
    }
  }
  apply_settings(attributes);
  if (auto added = add_handlers(); !added) return added;

  webview_->AddScriptToExecuteOnDocumentCreated(ipc_object_script, nullptr);
  if (!attributes.keyed_channel_script.empty()) {
    webview_->AddScriptToExecuteOnDocumentCreated(to_wide(keyed_channel_installer(attributes.keyed_channel_script)).c_str(),
                                                  nullptr);
  }
  for (const auto& script : attributes.init_scripts) {
    webview_->AddScriptToExecuteOnDocumentCreated(to_wide(script).c_str(), nullptr);
  }
  const auto sourced = webview_.as<ICoreWebView2_22>();
  for (const auto& protocol : attributes.protocols) {
    const std::string prefix = "http://" + protocol.scheme + ".localhost";
    protocols_.emplace_back(prefix, protocol.handler);
    const std::wstring filter = to_wide(prefix) + L"*";
    if (sourced) {
      sourced->AddWebResourceRequestedFilterWithRequestSourceKinds(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                                                   COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
    } else {
      webview_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    }
  }
  webview_->Navigate(to_wide(attributes.url).c_str());

  // From now on the engine covers exactly the container, which covers the client area.
  const auto fit = [self = self_] {
    if (!*self || !(*self)->controller_) return;
    RECT bounds{};
    GetClientRect((*self)->container_, &bounds);
    (*self)->controller_->put_Bounds(bounds);
  };
  fit();
  const auto controller = [self = self_]() -> ICoreWebView2Controller* { return *self ? (*self)->controller_.get() : nullptr; };
  window.listen_to_container({
      .resized = fit,
      .moved = [controller] { if (auto* c = controller()) c->NotifyParentWindowPositionChanged(); },
      .shown = [controller](bool shown) { if (auto* c = controller()) c->put_IsVisible(shown); },
      .activated = [controller] { if (auto* c = controller()) c->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); },
  });
  controller_->put_IsVisible(TRUE);
  if (attributes.focus) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  // Files dropped from outside are the host's: its drop target reports them, and the engine
  // never navigates to one.
  if (const auto droppable = controller_.as<ICoreWebView2Controller4>()) droppable->put_AllowExternalDrop(FALSE);
  return {};
}

void WebView2Webview::apply_settings(const WebviewAttributes& attributes) {
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(webview_->get_Settings(settings.put())) || !settings) return;
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(TRUE);
  settings->put_IsZoomControlEnabled(attributes.zoom_hotkeys_enabled);
  settings->put_AreDevToolsEnabled(attributes.devtools);
  settings->put_IsScriptEnabled(!attributes.javascript_disabled);
  // Newer settings exist only on newer engines; an engine without one is left as it is.
  if (attributes.user_agent) {
    if (const auto agent = settings.as<ICoreWebView2Settings2>()) agent->put_UserAgent(to_wide(*attributes.user_agent).c_str());
  }
  if (const auto autofill = settings.as<ICoreWebView2Settings4>()) autofill->put_IsGeneralAutofillEnabled(attributes.autofill_enabled);
  if (const auto pinch = settings.as<ICoreWebView2Settings5>()) pinch->put_IsPinchZoomEnabled(attributes.zoom_hotkeys_enabled);
  if (const auto swipe = settings.as<ICoreWebView2Settings6>()) swipe->put_IsSwipeNavigationEnabled(FALSE);
  if (const auto regions = settings.as<ICoreWebView2Settings9>()) regions->put_IsNonClientRegionSupportEnabled(TRUE);
}

Result<void> WebView2Webview::add_handlers() {
  EventRegistrationToken token{};
  const auto self = self_;
  webview_->add_WindowCloseRequested(make_callback<ICoreWebView2WindowCloseRequestedEventHandler>(
                                         [self](ICoreWebView2*, IUnknown*) {
                                           if (*self) (*self)->emit(PageCloseRequested{});
                                           return S_OK;
                                         }).get(),
                                     &token);
  webview_->add_ContentLoading(make_callback<ICoreWebView2ContentLoadingEventHandler>(
                                   [self](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
                                     LPWSTR source = nullptr;
                                     sender->get_Source(&source);
                                     const std::string url = take_engine_text(source);
                                     if (*self) (*self)->emit(DocumentStarted{url});
                                     return S_OK;
                                   }).get(),
                               &token);
  webview_->add_NavigationStarting(make_callback<ICoreWebView2NavigationStartingEventHandler>(
                                       [self](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                                         LPWSTR uri = nullptr;
                                         args->get_Uri(&uri);
                                         const std::string url = take_engine_text(uri);
                                         if (*self && !(*self)->decide_navigation_(url)) args->put_Cancel(TRUE);
                                         return S_OK;
                                       }).get(),
                                   &token);
  // No engine window, no native window and no browser: a page's new window opens nowhere.
  webview_->add_NewWindowRequested(make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
                                       [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                         args->put_Handled(TRUE);
                                         return S_OK;
                                       }).get(),
                                   &token);
  webview_->add_WebMessageReceived(make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
                                       [self](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                         if (*self) (*self)->report_message(args, 0);
                                         return S_OK;
                                       }).get(),
                                   &token);
  if (const auto framed = webview_.as<ICoreWebView2_4>()) {
    framed->add_FrameCreated(make_callback<ICoreWebView2FrameCreatedEventHandler>(
                                 [self](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
                                   ComPtr<ICoreWebView2Frame> frame;
                                   if (*self && SUCCEEDED(args->get_Frame(frame.put())) && frame) (*self)->watch_frame(frame.get());
                                   return S_OK;
                                 }).get(),
                             &token);
  }
  webview_->add_WebResourceRequested(make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
                                         [self](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                                           if (*self) (*self)->serve(args);
                                           return S_OK;
                                         }).get(),
                                     &token);
  webview_->add_ProcessFailed(make_callback<ICoreWebView2ProcessFailedEventHandler>(
                                  [self](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) {
                                    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                                    args->get_ProcessFailedKind(&kind);
                                    if (*self) (*self)->emit(ContentProcessGone{});
                                    // The page's process died and left the view blank: load it again.
                                    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                                        kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
                                      sender->Reload();
                                    }
                                    return S_OK;
                                  }).get(),
                              &token);
  webview_->add_ContainsFullScreenElementChanged(make_callback<ICoreWebView2ContainsFullScreenElementChangedEventHandler>(
                                                     [self](ICoreWebView2* sender, IUnknown*) {
                                                       BOOL fullscreen = FALSE;
                                                       sender->get_ContainsFullScreenElement(&fullscreen);
                                                       if (*self) (*self)->emit(PageFullscreenChanged{fullscreen != FALSE});
                                                       return S_OK;
                                                     }).get(),
                                                 &token);
  controller_->add_GotFocus(make_callback<ICoreWebView2FocusChangedEventHandler>([self](ICoreWebView2Controller*, IUnknown*) {
                              if (*self) (*self)->emit(WebviewFocusChanged{true});
                              return S_OK;
                            }).get(),
                            &token);
  controller_->add_LostFocus(make_callback<ICoreWebView2FocusChangedEventHandler>([self](ICoreWebView2Controller*, IUnknown*) {
                               if (*self) (*self)->emit(WebviewFocusChanged{false});
                               return S_OK;
                             }).get(),
                             &token);
  return {};
}

void WebView2Webview::watch_frame(ICoreWebView2Frame* frame) {
  const auto frame2 = ComPtr<ICoreWebView2Frame>::share(frame).as<ICoreWebView2Frame2>();
  if (!frame2) return;
  const std::uint64_t number = next_frame_++;
  frames_.emplace(number, frame2);
  EventRegistrationToken token{};
  const auto self = self_;
  // The frame's own messages, judged by the frame's own document: a frame never posts as its
  // parent.
  frame2->add_WebMessageReceived(make_callback<ICoreWebView2FrameWebMessageReceivedEventHandler>(
                                     [self, number](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                       if (*self) (*self)->report_message(args, number);
                                       return S_OK;
                                     }).get(),
                                 &token);
  frame->add_Destroyed(make_callback<ICoreWebView2FrameDestroyedEventHandler>([self, number](ICoreWebView2Frame*, IUnknown*) {
                         if (*self) (*self)->frames_.erase(number);
                         return S_OK;
                       }).get(),
                       &token);
}

void WebView2Webview::report_message(ICoreWebView2WebMessageReceivedEventArgs* args, std::uint64_t document) {
  LPWSTR source = nullptr;
  LPWSTR body = nullptr;
  args->get_Source(&source);
  const std::string url = take_engine_text(source);
  // Only text is a call; anything else posted is no one's business here.
  if (FAILED(args->TryGetWebMessageAsString(&body))) return;
  emit(IpcMessage{origin_of(url), document, take_engine_text(body)});
}

// The engine holds a request until its deferral is completed, so every request is: with the
// handler's answer, or, when the handler let go of its responder without one (a call with a
// wrong key is dropped that way), with a plain "the host gave no answer".
class WebView2Webview::DeferredAnswer {
 public:
  DeferredAnswer(std::shared_ptr<WebView2Webview*> self, ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args,
                 ComPtr<ICoreWebView2Deferral> deferral, Platform& platform)
      : self_(std::move(self)), args_(std::move(args)), deferral_(std::move(deferral)), platform_(platform) {}
  DeferredAnswer(const DeferredAnswer&) = delete;
  DeferredAnswer& operator=(const DeferredAnswer&) = delete;
  ~DeferredAnswer() {
    if (!answered_) complete(ProtocolResponse{500, {{"Content-Type", "text/plain"}}, "the host gave no answer"});
  }

  void answer(ProtocolResponse response) {
    answered_ = true;
    complete(std::move(response));
  }

 private:
  // On the UI thread, where the engine's objects live: they are moved there, never copied
  // (nor released) on the thread that answered.
  void complete(ProtocolResponse response) {
    platform_.post([self = self_, args = std::move(args_), deferral = std::move(deferral_), response = std::move(response)] {
      if (*self) {
        if (const auto answer = engine_response((*self)->environment_.get(), response)) args->put_Response(answer.get());
      }
      if (deferral) deferral->Complete();
    });
  }

  std::shared_ptr<WebView2Webview*> self_;
  ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args_;
  ComPtr<ICoreWebView2Deferral> deferral_;
  Platform& platform_;
  std::atomic<bool> answered_ = false;
};

void WebView2Webview::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(request.put())) || !request) return;
  ProtocolRequest converted = protocol_request(request.get());
  const ProtocolHandler* handler = nullptr;
  for (const auto& [prefix, protocol_handler] : protocols_) {
    if (converted.url.compare(0, prefix.size(), prefix) == 0 &&
        (converted.url.size() == prefix.size() || converted.url[prefix.size()] == '/')) {
      handler = &protocol_handler;
    }
  }
  if (!handler) return;
  // The answer may come later and from another thread: the engine waits on the deferral.
  ComPtr<ICoreWebView2Deferral> deferral;
  args->GetDeferral(deferral.put());
  auto pending = std::make_shared<DeferredAnswer>(self_, ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::share(args),
                                                  std::move(deferral), platform_);
  (*handler)(std::move(converted), [pending](ProtocolResponse response) { pending->answer(std::move(response)); });
}

void WebView2Webview::evaluate_script(std::uint64_t document, const std::string& script) {
  if (auto now = scripts_.push({document, script})) hand_to_engine(*now);
}

void WebView2Webview::evaluate_script_ahead(std::uint64_t document, const std::string& script) {
  scripts_.push_ahead();
  hand_to_engine({document, {script}});
}

void WebView2Webview::hand_to_engine(ScriptBatch batch) {
  // A script whose document is gone ends at once and the next one takes its turn: a loop, not
  // a call per script, however many wait. Batches hold one script here (see scripts_).
  while (!start_script({batch.document, std::move(batch.scripts.front())})) {
    auto next = scripts_.finished();
    if (!next) return;
    batch = std::move(*next);
  }
}

bool WebView2Webview::start_script(const PageScript& script) {
  const auto self = self_;
  const auto finished = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>([self](HRESULT, LPCWSTR) {
    if (*self) {
      if (auto next = (*self)->scripts_.finished()) (*self)->hand_to_engine(std::move(*next));
    }
    return S_OK;
  });
  const std::wstring text = to_wide(script.text);
  if (script.document == 0) return webview_ && SUCCEEDED(webview_->ExecuteScript(text.c_str(), finished.get()));
  const auto frame = frames_.find(script.document);
  return frame != frames_.end() && SUCCEEDED(frame->second->ExecuteScript(text.c_str(), finished.get()));
}

PhysicalSize WebView2Webview::size() const {
  RECT client{};
  if (container_) GetClientRect(container_, &client);
  return {static_cast<std::uint32_t>(client.right), static_cast<std::uint32_t>(client.bottom)};
}

void WebView2Webview::close() {
  frames_.clear();
  if (controller_) controller_->Close();
  controller_.reset();
  webview_.reset();
  if (container_ && IsWindow(container_)) DestroyWindow(container_);
  container_ = nullptr;
}

void WebView2Webview::emit(const WebviewEvent& event) const {
  if (auto handler = on_event_) handler(event);
}

}  // namespace questry::shell::win32
