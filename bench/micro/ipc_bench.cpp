// One call over the request transport: reading the POST the engine hands over, then the
// access decision and the command, for a local page and for the hosted dashboard.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "allocation_count.hpp"
#include "assets/webview_origin.hpp"
#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/request_transport.hpp"
#include "require.hpp"
#include "startup_parts.hpp"
#include "support/ipc_steps.hpp"

namespace questry::bench {
namespace {

enum class Page { Local, Dashboard };

// What the engine hands over for `invoke("plugin:app|version")`: the page script's headers
// plus the ones the engine adds itself, and the body.
testing::SentRequest app_version_request(RunningShell& running, Page page) {
  const auto webview = running.platform().webview(running.main_address().webview_label);
  const std::string origin =
      page == Page::Local ? shell::PlatformForms::linux_forms().app_local_origin() : assets::webview_origin(webview->attributes.url);
  return {{"POST",
           "ipc://localhost/plugin%3Aapp%7Cversion",
           {{"Origin", origin},
            {"Referer", origin + "/"},
            {"Content-Type", "application/json"},
            {"Bridge-Callback", "3005711224"},
            {"Bridge-Error", "1796443547"},
            {"Bridge-Invoke-Key", running.shell().invoke_key().text()},
            {"Accept", "*/*"},
            {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)"}}},
          "{}"};
}

// The transport takes the request by value, as the engine's hand-over builds it afresh for
// every call; "handover allocs" is what one copy of `request` costs inside each figure.
void report_handover(benchmark::State& state, const shell::ProtocolRequest& request) {
  const AllocationCount handover;
  shell::ProtocolRequest copied = request;
  benchmark::DoNotOptimize(copied);
  state.counters["handover allocs"] = static_cast<double>(handover.count());
}

// The headers, then the body: both steps of a call that passed the key check.
void ipc_parse(benchmark::State& state) {
  RunningShell running;
  const auto sent = app_version_request(running, Page::Local);
  require(std::holds_alternative<bridge::InvokeRequest>(testing::parse_ipc(sent)), "the request does not parse");

  report_handover(state, sent.request);
  const AllocationCount allocations;
  for (auto _ : state) {
    auto parsed = testing::parse_ipc(sent);
    benchmark::DoNotOptimize(parsed);
  }
  allocations.report(state);
}
BENCHMARK(ipc_parse);

// Which callback the page's promise settles through, and for a refusal, its text.
void require_answer(const std::optional<shell::ProtocolResponse>& answer, Page page) {
  require(answer && answer->status == 200, "the call was not answered with 200");
  const bool ok = bridge::find_header(answer->headers, "Bridge-Response") == "ok";
  require(ok == (page == Page::Local), "the call was settled the wrong way: " + answer->body);
  require(ok || answer->body == "\"Command plugin:app|version not allowed by ACL\"", "unexpected refusal " + answer->body);
}

// Through the handler the shell gave the main web view: parse, access, command, answer.
void ipc_invoke(benchmark::State& state, Page page) {
  RunningShell running;
  const auto& handler = running.main_protocol("ipc");
  auto sent = app_version_request(running, page);
  // A small body is all there on arrival, as the engine's is.
  sent.request.body = [body = sent.body](std::size_t, const std::function<void(shell::BodyRead)>& done) { done(body); };
  const auto& request = sent.request;

  std::optional<shell::ProtocolResponse> answer;
  const shell::ProtocolResponder respond = [&answer](shell::ProtocolResponse response) { answer = std::move(response); };
  // The loop gets its turn after each call, as the real one does between the engine's lone
  // requests; without it a streak would outlast its slice and calls would queue.
  handler(request, respond);
  running.platform().run_posted_tasks();
  require_answer(answer, page);

  report_handover(state, request);
  const AllocationCount allocations;
  for (auto _ : state) {
    handler(request, respond);
    running.platform().run_posted_tasks();
    benchmark::DoNotOptimize(answer);
  }
  allocations.report(state);
}
BENCHMARK_CAPTURE(ipc_invoke, local_main_app_version, Page::Local);
BENCHMARK_CAPTURE(ipc_invoke, dashboard_refused, Page::Dashboard);

}  // namespace
}  // namespace questry::bench
