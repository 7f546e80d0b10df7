// The page initialization scripts: the invoke script rendered once per run, and the list a
// web view is created with.
#include <benchmark/benchmark.h>

#include "bridge/init_scripts.hpp"
#include "require.hpp"
#include "shell/webview_bridge.hpp"
#include "startup_parts.hpp"

namespace questry::bench {
namespace {

// Each iteration renders both page scripts. The shell is started once, before the loop, only to
// supply a generated key.
void invoke_script_render(benchmark::State& state) {
  RunningShell running;
  const auto& key = running.shell().invoke_key().text();
  const auto platform = shell::PlatformForms::linux_forms();
  for (auto _ : state) {
    auto script = bridge::render_invoke_script(platform);
    auto keyed = bridge::render_keyed_channel_script(key, platform);
    benchmark::DoNotOptimize(keyed);
    benchmark::DoNotOptimize(script);
  }
}
BENCHMARK(invoke_script_render);

// A bridge over the running shell's parts, so the list is asked for as window creation asks.
void webview_init_scripts(benchmark::State& state) {
  RunningShell running;
  auto& shell = running.shell();
  shell::TaskPool tasks(1);
  bridge::acl::ProtocolRegistry protocols;
  const bridge::Dispatcher dispatcher(shell.invoke_key(), shell.context().capabilities, protocols,
                                      shell::OriginForm::CustomScheme, shell.plugins());
  // The task pool, protocol registry and dispatcher are made above for this benchmark; the other
  // parts are the running shell's own, so the list is built from the same context and plugins.
  shell::WebviewBridge bridge(
      running.platform(), tasks, shell.context(), shell.plugins(), dispatcher, protocols, shell.channel_queue(),
      bridge::render_invoke_script(shell::PlatformForms::linux_forms()),
      bridge::render_keyed_channel_script(shell.invoke_key().text(), shell::PlatformForms::linux_forms()),
      [&shell](const shell::WebviewAddress& address) { return shell.windows().webview(address); });
  const auto& address = running.main_address();
  // Taken from the first configured window, the one main_address belongs to; address and flag must
  // describe the same window or the comparison below fails.
  const bool use_https_scheme = shell.context().config.app.windows.front().use_https_scheme;
  // The fake platform keeps the attributes the main web view was created with, which gives the
  // expected list. A bridge wired differently here throws before anything is timed.
  const auto& created_with = running.platform().webview(address.webview_label)->attributes.init_scripts;
  require(bridge.init_scripts(address, use_https_scheme) == created_with,
          "the list differs from the one the web view got");

  for (auto _ : state) {
    auto scripts = bridge.init_scripts(address, use_https_scheme);
    benchmark::DoNotOptimize(scripts);
  }
  // Sized from the creation list, already shown equal to the measured one. These are plain totals,
  // not averages: scripts of 100 and 50 bytes give 2 scripts and 150 list bytes.
  std::size_t list_bytes = 0;
  for (const auto& script : created_with) list_bytes += script.size();
  state.counters["scripts"] = static_cast<double>(created_with.size());
  state.counters["list bytes"] = static_cast<double>(list_bytes);
}
BENCHMARK(webview_init_scripts);

}  // namespace
}  // namespace questry::bench
