#pragma once
// Whether work the engine hands the UI thread runs on the spot or waits in the posted-task
// queue. On the spot is quickest for a lone request, but the engine hands requests over in
// batches, and a batch run on the spot holds back input and window events for as long as it
// takes. So work runs on the spot until a streak of it has lasted a slice without the loop
// getting a turn; from then on it is queued, in order, until the queue has caught up.
#include <chrono>
#include <cstddef>
#include <functional>

#include "shell/platform/platform.hpp"

namespace questry::shell {

// Used on the UI thread only.
class InlineBudget {
 public:
  using Clock = std::chrono::steady_clock;

  InlineBudget(Platform& platform, Clock::duration slice) : platform_(platform), slice_(slice) {}

  // Whether the next piece of work may run on the spot; if not, hand it to queue().
  bool may_run_now();
  void queue(std::function<void()> work);

 private:
  Platform& platform_;
  Clock::duration slice_;
  bool in_streak_ = false;
  Clock::time_point streak_began_;
  std::size_t queued_ = 0;
};

}  // namespace questry::shell
