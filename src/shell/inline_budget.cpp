#include "shell/inline_budget.hpp"

namespace questry::shell {

bool InlineBudget::may_run_now() {
  if (!in_streak_) {
    in_streak_ = true;
    streak_began_ = Clock::now();
    // Runs once the loop gets a turn: the streak ends there.
    platform_.post([this] { in_streak_ = false; });
  }
  // Once anything is queued, later work queues behind it so that everything keeps its order.
  return queued_ == 0 && Clock::now() - streak_began_ < slice_;
}

void InlineBudget::queue(std::function<void()> work) {
  ++queued_;
  platform_.post([this, work = std::move(work)] {
    --queued_;
    work();
  });
}

}  // namespace questry::shell
