// `emit` fanning out to the page listeners of one web view: the cost must grow with the
// number of listeners and no faster.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bridge/events/builtin_events.hpp"
#include "bridge/events/event_bus.hpp"
#include "require.hpp"

namespace questry::bench {
namespace {

// One live web view whose scripts are counted and dropped.
class DiscardingWebviews final : public bridge::WebviewDirectory {
 public:
  std::vector<std::string> live_webviews() const override { return {"main"}; }
  void evaluate(const std::string&, std::uint64_t, std::string script) override {
    ++scripts;
    script_bytes += script.size();
  }

  std::size_t scripts = 0;
  std::size_t script_bytes = 0;
};

void event_emit(benchmark::State& state) {
  const auto listeners = static_cast<std::uint32_t>(state.range(0));
  const std::string event(bridge::builtin_event::resize);
  DiscardingWebviews webviews;
  bridge::EventBus bus(webviews);
  for (std::uint32_t handler = 0; handler < listeners; ++handler) {
    require(bus.listen("main", 0, event, bridge::EventTarget{}, handler).has_value(), "a listener was refused");
  }
  const nlohmann::json payload = {{"width", 1280}, {"height", 800}};
  webviews.scripts = webviews.script_bytes = 0;

  for (auto _ : state) bus.emit(event, payload);

  require(webviews.scripts == static_cast<std::size_t>(state.iterations()), "not every emit reached the web view");
  state.counters["script bytes"] = benchmark::Counter(static_cast<double>(webviews.script_bytes),
                                                      benchmark::Counter::kAvgIterations);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(event_emit)->Arg(1)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace questry::bench
