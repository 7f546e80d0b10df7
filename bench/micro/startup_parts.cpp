/*
 * Assembles a shell on the fake platform in stages: the built-in context goes into build_shell,
 * and RunningShell runs the result and notes the address of the first window's web view.
 * main_protocol then searches that web view's handlers. A failure reported by a stage is rethrown
 * as std::runtime_error.
 */
#include "startup_parts.hpp"

#include <stdexcept>

#include "shell/core_modules.hpp"

namespace questry::bench {

shell::AppContext built_in_context() {
  auto context = shell::build_app_context(assets::built_in_assets());
  if (!context) throw std::runtime_error(context.error().message);
  return std::move(*context);
}

std::unique_ptr<shell::Shell> build_shell(testing::FakePlatform& platform, shell::AppContext context) {
  auto invoke_key = bridge::InvokeKey::generate([&](std::span<std::uint8_t> bytes) { platform.fill_random(bytes); });
  auto shell = std::make_unique<shell::Shell>(platform, std::move(context), bridge::PluginRegistry{}, std::move(invoke_key));
  // The core modules are made from the shell's own queue, bus and directories, so the shell has to
  // exist first, with an empty registry, and receives them through build.
  const auto built = shell->build(shell::core_modules(
      shell->channel_queue(), shell->event_bus(), shell->window_directory(), shell->webview_hosts(),
      shell->resources(), shell->context(), platform.forms(),
      [&platform](std::string_view name) { return platform.environment_variable(name); }));
  if (!built) throw std::runtime_error(built.error().message);
  return shell;
}

// platform_ is declared before shell_, so it is ready when passed here and outlives the shell on
// destruction.
RunningShell::RunningShell() : shell_(build_shell(platform_, built_in_context())) {
  // The fake loop returns once the start-up tasks are drained.
  if (const auto ran = shell_->run(); !ran) throw std::runtime_error(ran.error().message);
  const auto& windows = shell_->context().config.app.windows;
  if (windows.empty()) throw std::runtime_error("the built-in configuration has no window");
  const auto address = shell_->windows().webview_address(windows.front().label);
  if (!address) throw std::runtime_error("the main window has no web view");
  main_address_ = *address;
}

// The first exact match wins. The reference points into the web view's attributes, so it must not
// be kept beyond this RunningShell.
const shell::ProtocolHandler& RunningShell::main_protocol(std::string_view scheme) const {
  const auto webview = platform_.webview(main_address_.webview_label);
  for (const auto& protocol : webview->attributes.protocols) {
    if (protocol.scheme == scheme) return protocol.handler;
  }
  throw std::runtime_error("the main web view has no handler for " + std::string(scheme));
}

}  // namespace questry::bench
