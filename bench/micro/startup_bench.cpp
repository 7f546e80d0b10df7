// Where the program's own start-up time goes, piece by piece, and as a whole on the
// display-free platform (everything but the engine and the windowing system).
#include <benchmark/benchmark.h>

#include "bridge/init_scripts.hpp"
#include "bridge/invoke_key.hpp"
#include "shell/core_modules.hpp"
#include "require.hpp"
#include "startup.hpp"
#include "startup_parts.hpp"

namespace questry::bench {
namespace {

void startup_app_context(benchmark::State& state) {
  for (auto _ : state) {
    auto context = shell::build_app_context(assets::built_in_assets());
    benchmark::DoNotOptimize(context);
  }
}
BENCHMARK(startup_app_context);

void startup_invoke_key_and_script(benchmark::State& state) {
  testing::FakePlatform platform;
  const auto linux_scripts = shell::PlatformForms::linux_forms();
  for (auto _ : state) {
    const auto key = bridge::InvokeKey::generate([&](std::span<std::uint8_t> bytes) { platform.fill_random(bytes); });
    auto script = bridge::render_invoke_script(linux_scripts);
    auto keyed = bridge::render_keyed_channel_script(key.text(), linux_scripts);
    benchmark::DoNotOptimize(script);
    benchmark::DoNotOptimize(keyed);
  }
}
BENCHMARK(startup_invoke_key_and_script);

// The core modules created and registered, over the parts of a shell that is not running.
void startup_plugin_registry(benchmark::State& state) {
  testing::FakePlatform platform;
  const auto shell = build_shell(platform, built_in_context());
  const auto environment = [&platform](std::string_view name) { return platform.environment_variable(name); };
  for (auto _ : state) {
    bridge::PluginRegistry registry;
    for (auto& module : shell::core_modules(shell->channel_queue(), shell->event_bus(),
                                                      shell->window_directory(), shell->webview_hosts(),
                                                      shell->resources(), shell->context(),
                                                      shell::PlatformForms::linux_forms(), environment)) {
      registry.add(std::move(module));
    }
    benchmark::DoNotOptimize(registry);
  }
}
BENCHMARK(startup_plugin_registry);

// Construction and build() only: the context is made, and the shell destroyed, off the clock.
void startup_shell_build(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testing::FakePlatform platform;
    auto context = built_in_context();
    state.ResumeTiming();
    auto shell = build_shell(platform, std::move(context));
    state.PauseTiming();
    shell.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(startup_shell_build);

// The whole start-up order, with the program's own plugins, until the loop would wait for the
// first native event: context thread, shell, modules, main window and web view.
void startup_run_program(benchmark::State& state) {
  for (auto _ : state) {
    testing::FakePlatform platform;
    require(run_program(platform) == testing::loop_still_running, "start-up did not reach the run loop");
    benchmark::DoNotOptimize(platform.calls);
  }
}
// The context is built on a thread of its own: wall-clock time is the figure.
BENCHMARK(startup_run_program)->UseRealTime();

}  // namespace
}  // namespace questry::bench
