#include "shell/crash_reload_budget.hpp"

#include <string>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

using namespace std::chrono_literals;
using Clock = CrashReloadBudget::Clock;

// Crashes at the given offsets, each answered with a reload ('r') or not ('-').
std::string answers(CrashReloadBudget& budget, std::initializer_list<Clock::duration> crashes) {
  const Clock::time_point start{1h};
  std::string seen;
  for (const auto at : crashes) seen += budget.try_reload(start + at) ? 'r' : '-';
  return seen;
}

TEST(CrashReloadBudget, ReloadsThreeTimesInAnyMinute) {
  const struct {
    const char* name;
    std::initializer_list<Clock::duration> crashes;
    const char* answers;
  } cases[] = {
      {"a burst", {0s, 100ms, 200ms, 300ms, 400ms}, "rrr--"},
      {"spread over the minute", {0s, 20s, 40s, 59s}, "rrr-"},
      // The first reload leaves the window a minute after it, which frees one place.
      {"a minute after the first", {0s, 20s, 40s, 60s, 61s}, "rrrr-"},
      // Each reload leaves a minute after it; a refused crash takes no place.
      {"refusals take no place", {0s, 1s, 2s, 3s, 4s, 60s, 61s, 62s, 62s}, "rrr--rrr-"},
      {"slow enough never to stop", {0s, 30s, 60s, 90s, 120s, 150s, 180s}, "rrrrrrr"},
  };
  for (const auto& c : cases) {
    CrashReloadBudget budget;
    EXPECT_EQ(answers(budget, c.crashes), c.answers) << c.name;
  }
}

TEST(CrashReloadBudget, AResetGivesAFreshBudget) {
  CrashReloadBudget budget;
  EXPECT_EQ(answers(budget, {0s, 1s, 2s, 3s}), "rrr-");
  budget.reset();
  EXPECT_EQ(answers(budget, {4s, 5s, 6s, 7s}), "rrr-");
}

}  // namespace
}  // namespace questry::shell
