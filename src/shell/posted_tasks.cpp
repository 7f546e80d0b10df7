#include "shell/posted_tasks.hpp"

#include <utility>

namespace questry::shell {

bool PostedTasks::push(std::function<void()> task) { return push_to(tasks_, std::move(task)); }

bool PostedTasks::push_ahead(std::function<void()> task) { return push_to(ahead_, std::move(task)); }

bool PostedTasks::waiting() {
  const std::lock_guard hold(lock_);
  return !ahead_.empty() || !tasks_.empty();
}

bool PostedTasks::push_to(std::deque<std::function<void()>>& lane, std::function<void()> task) {
  const std::lock_guard hold(lock_);
  lane.push_back(std::move(task));
  return !std::exchange(scheduled_, true);
}

bool PostedTasks::run_slice(Budget budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  do {
    std::function<void()> task;
    {
      const std::lock_guard hold(lock_);
      auto& lane = ahead_.empty() ? tasks_ : ahead_;
      if (lane.empty()) {
        scheduled_ = false;
        return false;
      }
      task = std::move(lane.front());
      lane.pop_front();
    }
    // Run unlocked: a task may post further tasks.
    task();
  } while (std::chrono::steady_clock::now() < deadline);
  return true;
}

}  // namespace questry::shell
