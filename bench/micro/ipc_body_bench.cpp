// Where a JSON body stops being parsed on the spot (IpcRequests::parse_on_the_spot_below): the
// parse of bodies of growing size on the UI thread, against the trip of a task through the
// pool and back to the UI thread that parsing elsewhere costs.
#include <benchmark/benchmark.h>

#include <string>

#include "bridge/ipc/request_transport.hpp"
#include "require.hpp"
#include "shell/task_pool.hpp"
#include "support/fake_platform.hpp"

namespace questry::bench {
namespace {

// About `size` bytes of the arguments pages send: objects of text that needs escaping,
// numbers and nesting.
std::string json_body(std::size_t size) {
  std::string body = "[";
  for (int i = 0; body.size() < size; ++i) {
    if (i > 0) body += ',';
    body += R"({"i":)" + std::to_string(i) + R"(,"text":"\u00e9\"\\\n)" + std::string(40, 'x') +
            R"(","list":[1,-2,0.5],"nested":{"deep":["7",null,true]}})";
  }
  return body + "]";
}

void ipc_json_body(benchmark::State& state) {
  const std::string body = json_body(static_cast<std::size_t>(state.range(0)));
  require(bridge::read_ipc_body(bridge::IpcBodyType::json, body).has_value(), "the body does not parse");
  for (auto _ : state) {
    auto parsed = bridge::read_ipc_body(bridge::IpcBodyType::json, body);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(ipc_json_body)->RangeMultiplier(4)->Range(std::int64_t{4} << 10, std::int64_t{1} << 20);

// A task handed to the pool that posts its result back, until the UI thread has run it.
void task_pool_round_trip(benchmark::State& state) {
  testing::FakePlatform platform;
  shell::TaskPool pool(1);
  for (auto _ : state) {
    bool back = false;
    pool.spawn([&] { platform.post([&] { back = true; }); });
    require(platform.run_posted_tasks_until([&] { return back; }), "the task never came back");
  }
}
BENCHMARK(task_pool_round_trip);

}  // namespace
}  // namespace questry::bench
