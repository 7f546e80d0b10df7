#pragma once
// How often a web view is reloaded after its content process died. A page that takes the
// process down on every load (one of its frames can) would otherwise reload for ever.
#include <chrono>
#include <cstddef>
#include <deque>

namespace questry::shell {

class CrashReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;
  // At most this many reloads within any `window`.
  static constexpr std::size_t reloads = 3;
  static constexpr Clock::duration window = std::chrono::minutes(1);

  // Whether a crash at `now` may still be answered with a reload; the reload is counted if so.
  bool try_reload(Clock::time_point now);
  // The user asked for the page again: earlier reloads no longer count.
  void reset() { spent_.clear(); }

 private:
  std::deque<Clock::time_point> spent_;  // oldest first, none older than `window`
};

}  // namespace questry::shell
