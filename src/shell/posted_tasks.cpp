#include "shell/posted_tasks.hpp"

#include <utility>

namespace questry::shell {

bool PostedTasks::push(std::function<void()> task) {
  const std::lock_guard hold(lock_);
  tasks_.push_back(std::move(task));
  return !std::exchange(scheduled_, true);
}

bool PostedTasks::run_slice(Budget budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  do {
    std::function<void()> task;
    {
      const std::lock_guard hold(lock_);
      if (tasks_.empty()) {
        scheduled_ = false;
        return false;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run unlocked: a task may post further tasks.
    task();
  } while (std::chrono::steady_clock::now() < deadline);
  return true;
}

}  // namespace questry::shell
