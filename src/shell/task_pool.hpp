#pragma once
// A few worker threads for app-local answers and asynchronous commands. The threads start
// with the first task, so a run that needs none never pays for them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace questry::shell {

class TaskPool {
 public:
  explicit TaskPool(unsigned worker_count);
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void spawn(std::function<void()> task);

 private:
  void work();

  const unsigned worker_count_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace questry::shell
