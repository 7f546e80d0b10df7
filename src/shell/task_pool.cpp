#include "shell/task_pool.hpp"

namespace questry::shell {

TaskPool::TaskPool(unsigned worker_count) : worker_count_(worker_count == 0 ? 1 : worker_count) {}

TaskPool::~TaskPool() {
  {
    std::scoped_lock guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void TaskPool::spawn(std::function<void()> task) {
  {
    std::scoped_lock guard(lock_);
    tasks_.push_back(std::move(task));
    if (workers_.size() < worker_count_ && workers_.size() < tasks_.size()) workers_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

void TaskPool::work() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace questry::shell
