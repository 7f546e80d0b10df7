#include "shell/task_pool.hpp"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

// Tasks come from several threads at once, some from inside other tasks; every one runs once,
// all of them before the pool is gone, and never more at a time than there are workers.
TEST(TaskPool, RunsEveryTaskOnceOnAtMostItsWorkers) {
  constexpr unsigned workers = 3;
  constexpr int spawners = 4;
  constexpr int per_spawner = 100;
  std::vector<std::atomic<int>> runs(spawners * per_spawner * 2);
  std::atomic<unsigned> running{0};
  std::atomic<unsigned> most_running{0};
  // Declared before the pool: the pool's workers still run it while the pool shuts down.
  const auto task = [&](std::size_t slot) {
    const unsigned now = ++running;
    for (unsigned seen = most_running; now > seen && !most_running.compare_exchange_weak(seen, now);) {
    }
    ++runs[slot];
    --running;
  };
  {
    TaskPool pool(workers);
    std::vector<std::jthread> threads;
    for (int spawner = 0; spawner < spawners; ++spawner) {
      threads.emplace_back([&, spawner] {
        for (int i = 0; i < per_spawner; ++i) {
          const std::size_t slot = static_cast<std::size_t>(spawner * per_spawner + i) * 2;
          pool.spawn([&, slot] {
            task(slot);
            pool.spawn([&, slot] { task(slot + 1); });
          });
        }
      });
    }
  }
  for (std::size_t slot = 0; slot < runs.size(); ++slot) EXPECT_EQ(runs[slot], 1) << slot;
  EXPECT_LE(most_running, workers);
  EXPECT_GE(most_running, 1u);
}

}  // namespace
}  // namespace questry::shell
