// The answer for an app-local request: lookup, decompression, sniffing and headers, against
// the assets this executable embeds.
#include <benchmark/benchmark.h>

#include <string>

#include "allocation_count.hpp"
#include "require.hpp"
#include "assets/app_local_handler.hpp"
#include "assets/webview_origin.hpp"
#include "shell/start_url.hpp"
#include "startup_parts.hpp"

namespace questry::bench {
namespace {

// `path` is asked for by the main window's web view, whose origin every answer names.
void app_local_answer(benchmark::State& state, std::string_view path) {
  const shell::AppContext context = built_in_context();
  const auto forms = shell::PlatformForms::linux_forms();
  const std::string origin = assets::webview_origin(shell::resolve_start_url(context.config.app.windows.front().url, forms));
  const assets::AppLocalHandler handler(context.assets, context.config.app.security, forms.app_local_origin(),
                                        [] { return std::uint64_t{4}; });
  const std::string url = forms.app_local_origin() + std::string(path);

  const auto first = handler.answer(url, origin);
  require(first.status == 200 && !first.body.empty(), "the fallback page is not served for " + url);

  std::size_t body_bytes = 0;
  const AllocationCount allocations;
  for (auto _ : state) {
    auto response = handler.answer(url, origin);
    body_bytes += response.body.size();
    benchmark::DoNotOptimize(response);
  }
  allocations.report(state);
  state.SetBytesProcessed(static_cast<std::int64_t>(body_bytes));
}

// The fallback page itself, and a path no asset has, which ends at the fallback page too
// after three failed lookups.
BENCHMARK_CAPTURE(app_local_answer, root, "/");
BENCHMARK_CAPTURE(app_local_answer, miss, "/missing.css");

}  // namespace
}  // namespace questry::bench
