#include "shell/posted_tasks.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

constexpr PostedTasks::Budget no_budget{0};
constexpr PostedTasks::Budget ample_budget = std::chrono::hours(1);

// The UI thread is woken once per idle period, not once per task, and a slice that runs the
// queue dry makes the next post wake it again.
TEST(PostedTasks, AsksForOneWakeUpPerIdlePeriod) {
  PostedTasks tasks;
  EXPECT_TRUE(tasks.push([] {}));
  EXPECT_FALSE(tasks.push([] {}));
  EXPECT_FALSE(tasks.run_slice(ample_budget));
  EXPECT_TRUE(tasks.push([] {}));
}

// The task running does not count as waiting; one in either lane does.
TEST(PostedTasks, SaysWhetherATaskWaits) {
  PostedTasks tasks;
  EXPECT_FALSE(tasks.waiting());
  tasks.push([&] { EXPECT_FALSE(tasks.waiting()); });
  tasks.push_ahead([&] { EXPECT_TRUE(tasks.waiting()); });
  EXPECT_TRUE(tasks.waiting());
  EXPECT_FALSE(tasks.run_slice(ample_budget));
  EXPECT_FALSE(tasks.waiting());
}

// A spent budget ends the slice after one task, leaving the rest, in order, for the next
// slices; a task that posts runs its post after what was already waiting.
TEST(PostedTasks, RunsInPostOrderASliceAtATime) {
  PostedTasks tasks;
  std::string ran;
  tasks.push([&] { ran += 'a'; });
  tasks.push([&] {
    ran += 'b';
    EXPECT_FALSE(tasks.push([&] { ran += 'd'; }));
  });
  tasks.push([&] { ran += 'c'; });
  EXPECT_TRUE(tasks.run_slice(no_budget));
  EXPECT_EQ(ran, "a");
  EXPECT_TRUE(tasks.run_slice(no_budget));
  EXPECT_EQ(ran, "ab");
  EXPECT_FALSE(tasks.run_slice(ample_budget));
  EXPECT_EQ(ran, "abcd");
}

// Tasks posted ahead pass every ordinary task still waiting, also one posted while a slice
// runs, and keep their own order.
TEST(PostedTasks, RunsTasksPostedAheadFirst) {
  PostedTasks tasks;
  std::string ran;
  tasks.push([&] {
    ran += 'a';
    tasks.push_ahead([&] { ran += 'X'; });
  });
  tasks.push([&] { ran += 'b'; });
  EXPECT_FALSE(tasks.push_ahead([&] { ran += 'Y'; }));
  tasks.push_ahead([&] { ran += 'Z'; });
  EXPECT_TRUE(tasks.run_slice(no_budget));
  EXPECT_EQ(ran, "Y");
  EXPECT_FALSE(tasks.run_slice(ample_budget));
  EXPECT_EQ(ran, "YZaXb");
  EXPECT_TRUE(tasks.push_ahead([] {}));
}

// Posts from many threads while the UI thread drains: each runs once, and each thread's own
// posts run in the order it made them.
TEST(PostedTasks, KeepsEachThreadsOrderUnderConcurrentPosts) {
  constexpr int threads = 4;
  constexpr int per_thread = 2000;
  PostedTasks tasks;
  std::vector<std::vector<int>> seen(threads);
  {
    std::vector<std::jthread> posters;
    for (int t = 0; t < threads; ++t) {
      posters.emplace_back([&, t] {
        for (int i = 0; i < per_thread; ++i) tasks.push([&, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
      });
    }
    for (int slices = 0; slices < threads * per_thread; ++slices) tasks.run_slice(no_budget);
  }
  while (tasks.run_slice(ample_budget)) {
  }
  std::vector<int> in_order(per_thread);
  for (int i = 0; i < per_thread; ++i) in_order[static_cast<std::size_t>(i)] = i;
  for (const auto& one_thread : seen) EXPECT_EQ(one_thread, in_order);
}

}  // namespace
}  // namespace questry::shell
