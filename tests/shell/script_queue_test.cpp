#include "shell/script_queue.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

ScriptBatch batch(std::uint64_t document, std::vector<std::string> scripts) { return {document, std::move(scripts)}; }

// The engine holds at most the limit, scripts sent ahead included; the rest go in the order
// given, and a new script never passes one already waiting.
TEST(ScriptQueue, HandsTheEngineAtMostTheLimitInOrder) {
  ScriptQueue queue(2, 1);
  EXPECT_EQ(queue.push({0, "a"}), batch(0, {"a"}));
  EXPECT_EQ(queue.push({0, "b"}), batch(0, {"b"}));
  EXPECT_EQ(queue.push({0, "c"}), std::nullopt);
  queue.push_ahead();
  EXPECT_EQ(queue.finished(), std::nullopt);  // the event still fills a place
  EXPECT_EQ(queue.push({0, "d"}), std::nullopt);
  EXPECT_EQ(queue.finished(), batch(0, {"c"}));
  EXPECT_EQ(queue.finished(), batch(0, {"d"}));
  EXPECT_EQ(queue.finished(), std::nullopt);
  EXPECT_EQ(queue.finished(), std::nullopt);
  EXPECT_EQ(queue.push({0, "e"}), batch(0, {"e"}));
}

// Waiting scripts go on together, but only those at the front for one document, never more
// than the batch limit, and a batch stops growing once its texts reach the byte limit.
TEST(ScriptQueue, BatchesTheWaitingScriptsOfOneDocumentInOrder) {
  ScriptQueue queue(1, 3, 8);
  EXPECT_EQ(queue.push({0, "a"}), batch(0, {"a"}));
  for (const auto& [document, text] : std::vector<std::pair<std::uint64_t, std::string>>{
           {0, "b"}, {0, "c"}, {0, "d"}, {0, "e"}, {7, "f"}, {0, "g"}, {0, "12345678"}, {0, "h"}, {0, "i"}}) {
    EXPECT_EQ(queue.push({document, text}), std::nullopt);
  }
  EXPECT_EQ(queue.finished(), batch(0, {"b", "c", "d"}));  // the batch limit
  EXPECT_EQ(queue.finished(), batch(0, {"e"}));            // the next document's script ends it
  EXPECT_EQ(queue.finished(), batch(7, {"f"}));
  EXPECT_EQ(queue.finished(), batch(0, {"g", "12345678"}));  // past the byte limit: no more
  EXPECT_EQ(queue.finished(), batch(0, {"h", "i"}));
  EXPECT_EQ(queue.finished(), std::nullopt);
}

}  // namespace
}  // namespace questry::shell
