#include "shell/script_queue.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

// The engine holds at most the limit, scripts sent ahead included; the rest go in the order
// given, and a new script never passes one already waiting.
TEST(ScriptQueue, HandsTheEngineAtMostTheLimitInOrder) {
  ScriptQueue queue(2);
  EXPECT_EQ(queue.push({0, "a"}), (PageScript{0, "a"}));
  EXPECT_EQ(queue.push({0, "b"}), (PageScript{0, "b"}));
  EXPECT_EQ(queue.push({0, "c"}), std::nullopt);
  queue.push_ahead();
  EXPECT_EQ(queue.finished(), std::nullopt);  // the event still fills a place
  EXPECT_EQ(queue.push({0, "d"}), std::nullopt);
  EXPECT_EQ(queue.finished(), (PageScript{0, "c"}));
  EXPECT_EQ(queue.finished(), (PageScript{0, "d"}));
  EXPECT_EQ(queue.finished(), std::nullopt);
  EXPECT_EQ(queue.finished(), std::nullopt);
  EXPECT_EQ(queue.push({0, "e"}), (PageScript{0, "e"}));
}

}  // namespace
}  // namespace questry::shell
