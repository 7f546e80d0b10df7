#include "shell/win32/win32_platform.hpp"

#include <ole2.h>

#include <cstdio>

#include "os/environment.hpp"
#include "os/known_folders.hpp"
#include "os/random.hpp"
#include "shell/win32/dpi_awareness.hpp"
#include "shell/win32/missing_engine_dialog.hpp"
#include "shell/win32/webview2/webview2_webview.hpp"
#include "shell/win32/webview2_loader.hpp"
#include "shell/win32/win32_monitors.hpp"
#include "shell/win32/win32_window.hpp"

namespace questry::shell::win32 {

Win32Platform::Win32Platform() = default;

Win32Platform::~Win32Platform() {
  if (ole_initialized_) OleUninitialize();
}

void Win32Platform::fill_random(std::span<std::uint8_t> bytes) { os::fill_random(bytes); }

std::optional<std::string> Win32Platform::environment_variable(std::string_view name) {
  return os::environment_variable(name);
}

bool Win32Platform::check_engine() {
  auto loader = WebView2Loader::load(os::executable_folder());
  if (!loader) {
    // The one line a log or a terminal shows; the user sees the dialog.
    std::fprintf(stderr, "%s\n", loader.error().message.c_str());
    if (!loader.error().runtime_missing) broken_runtime_ = loader.error().message;
    return false;
  }
  if (const auto version = loader->available_version(); !version) {
    std::fprintf(stderr, "%s\n", version.error().message.c_str());
    return false;
  }
  loader_.emplace(std::move(*loader));
  return true;
}

void Win32Platform::show_missing_engine_dialog() {
  if (broken_runtime_) {
    run_broken_engine_dialog(*broken_runtime_);
  } else {
    run_missing_engine_dialog();
  }
}

Result<void> Win32Platform::init_event_loop() {
  make_process_dpi_aware();
  // A single-threaded apartment with OLE on top: windows take file drops through it, and the
  // engine's objects live in it.
  ole_initialized_ = SUCCEEDED(OleInitialize(nullptr));
  if (!tasks_.valid()) return fail("cannot create the window for posted tasks: system error " + std::to_string(GetLastError()));
  Win32NativeWindow::register_classes();
  return {};
}

int Win32Platform::run(std::function<void()> on_ready) {
  post(std::move(on_ready));
  running_ = true;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (Win32NativeWindow::translate_accelerator(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  running_ = false;
  return exit_code_;
}

void Win32Platform::quit(int exit_code) {
  exit_code_ = exit_code;
  if (running_) PostQuitMessage(exit_code);
}

std::vector<Monitor> Win32Platform::monitors() { return all_monitors(); }

std::optional<Monitor> Win32Platform::primary_monitor() { return win32::primary_monitor(); }

Result<std::unique_ptr<NativeWindow>> Win32Platform::create_window(const config::WindowSettings& settings,
                                                                   const config::Icon& icon,
                                                                   WindowEventHandler on_event) {
  auto window = std::make_unique<Win32NativeWindow>(settings, icon, std::move(on_event));
  if (!window->valid()) return fail("cannot create the window: system error " + std::to_string(GetLastError()));
  return std::unique_ptr<NativeWindow>(std::move(window));
}

Result<std::unique_ptr<NativeWebview>> Win32Platform::create_webview(NativeWindow& window,
                                                                     const WebviewAttributes& attributes,
                                                                     const EngineSetup& engine,
                                                                     WebviewEventHandler on_event,
                                                                     NavigationDecider decide_navigation) {
  // Only after a successful engine check, which keeps the loader.
  if (!loader_) return fail("WebView2 error: no WebView2 runtime was found");
  return WebView2Webview::create(static_cast<Win32NativeWindow&>(window), attributes, engine, *loader_, *this,
                                 std::move(on_event), std::move(decide_navigation));
}

}  // namespace questry::shell::win32
