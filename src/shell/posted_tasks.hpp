#pragma once
// Tasks handed to the UI thread from any thread. They run in the order posted, a slice at a
// time, so that a flood of posts (answers, channel messages) cannot hold back the input and
// window events the loop must also handle. Tasks posted ahead run before every ordinary task
// still waiting, in the order they were posted among themselves.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

namespace questry::shell {

class PostedTasks {
 public:
  using Budget = std::chrono::steady_clock::duration;

  // Thread-safe. True when the UI thread must be woken to run a slice: the queue was idle.
  bool push(std::function<void()> task);
  bool push_ahead(std::function<void()> task);
  // Thread-safe. Whether any task waits to run.
  bool waiting();
  // On the UI thread: runs tasks in order until none is left, or until `budget` is spent
  // (at least one task runs). True when tasks remain and another slice must follow; once it
  // returns false, the next push asks for a wake-up again.
  bool run_slice(Budget budget);

 private:
  bool push_to(std::deque<std::function<void()>>& lane, std::function<void()> task);

  std::mutex lock_;
  std::deque<std::function<void()>> ahead_;
  std::deque<std::function<void()>> tasks_;
  bool scheduled_ = false;
};

}  // namespace questry::shell
