#include "shell/inline_budget.hpp"

#include <string>

#include <gtest/gtest.h>

#include "support/fake_platform.hpp"

namespace questry::shell {
namespace {

using namespace std::chrono_literals;

// Within its slice a streak runs on the spot, again and again; once the loop had its turn a
// new streak begins.
TEST(InlineBudget, RunsWorkAtOnceWithinTheSlice) {
  testing::FakePlatform platform;
  InlineBudget budget(platform, 1h);
  EXPECT_TRUE(budget.may_run_now());
  EXPECT_TRUE(budget.may_run_now());
  platform.run_posted_tasks();
  EXPECT_TRUE(budget.may_run_now());
}

// A spent slice queues the work; it runs in order when the loop gets its turn, and work that
// comes while some is queued waits behind it.
TEST(InlineBudget, QueuesWorkInOrderOnceTheSliceIsSpent) {
  testing::FakePlatform platform;
  InlineBudget budget(platform, 0s);
  std::string ran;
  EXPECT_FALSE(budget.may_run_now());
  budget.queue([&] { ran += 'a'; });
  EXPECT_FALSE(budget.may_run_now());
  budget.queue([&] { ran += 'b'; });
  EXPECT_EQ(ran, "");
  platform.run_posted_tasks();
  EXPECT_EQ(ran, "ab");
}

// Queued work keeps later work behind it even within the slice, so nothing overtakes what
// the engine handed over first.
TEST(InlineBudget, KeepsNewWorkBehindQueuedWork) {
  testing::FakePlatform platform;
  InlineBudget budget(platform, 1h);
  EXPECT_TRUE(budget.may_run_now());
  budget.queue([] {});
  EXPECT_FALSE(budget.may_run_now());
  platform.run_posted_tasks();
  EXPECT_TRUE(budget.may_run_now());
}

}  // namespace
}  // namespace questry::shell
