#include "shell/script_queue.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

// The engine holds at most the limit, scripts sent ahead included; the rest go in the order
// given, and a new script never passes one already waiting.
TEST(ScriptQueue, HandsTheEngineAtMostTheLimitInOrder) {
  ScriptQueue queue(2);
  EXPECT_EQ(queue.push("a"), "a");
  EXPECT_EQ(queue.push("b"), "b");
  EXPECT_EQ(queue.push("c"), std::nullopt);
  queue.push_ahead();
  EXPECT_EQ(queue.finished(), std::nullopt);  // the event still fills a place
  EXPECT_EQ(queue.push("d"), std::nullopt);
  EXPECT_EQ(queue.finished(), "c");
  EXPECT_EQ(queue.finished(), "d");
  EXPECT_EQ(queue.finished(), std::nullopt);
  EXPECT_EQ(queue.finished(), std::nullopt);
  EXPECT_EQ(queue.push("e"), "e");
}

}  // namespace
}  // namespace questry::shell
