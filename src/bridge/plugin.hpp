#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "base/url.hpp"
#include "shell/platform/run_event.hpp"
#include "shell/platform/window_event.hpp"

namespace questry::shell {
class NativeWindow;
}

namespace questry::bridge {

class Invoke;

// A window the shell has just created and placed, before it is first shown.
struct CreatedWindow {
  const std::string& label;
  shell::NativeWindow& native;
  // Registers a listener for every later event of this window.
  std::function<void(shell::WindowListener listener)> add_listener;
};

// A named unit of host behaviour. Every hook is optional; the defaults do nothing.
class Plugin {
 public:
  // The names "core" and "bridge" are reserved for the shell itself; building a plugin
  // under one of them is a programming error and stops the program.
  explicit Plugin(std::string name);
  virtual ~Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const std::string& name() const { return name_; }

  // Script injected into every document, in plugin registration order.
  virtual std::optional<std::string> initialization_script() const { return std::nullopt; }

  virtual Result<void> initialize(const nlohmann::json& /*settings*/) { return {}; }
  // Runs one of the plugin's commands; false when the plugin has no command of that name.
  virtual bool handle(Invoke& /*invoke*/) { return false; }
  // Returning false refuses a top-level navigation of the web view.
  virtual bool on_navigation(std::string_view /*webview_label*/, const Url& /*url*/) { return true; }
  virtual void on_webview_created(std::string_view /*webview_label*/) {}
  virtual void on_window_created(const CreatedWindow& /*window*/) {}
  virtual void on_event(const shell::RunEvent& /*event*/) {}

 private:
  std::string name_;
};

}  // namespace questry::bridge
