/*
 * Checks how an EventBus registers page listeners and which web views its emits reach. listen ties
 * a listener to a web view, a document number, an event name and a target, then evaluates a script
 * that defines it; emit evaluates one script for each document reached, listing its listener ids.
 * Documents can be set aside, restored or forgotten as a web view moves between pages. The
 * recorder holds evaluated scripts until take is called, so tests empty it before looking at an
 * emit.
 */
#include "bridge/events/event_bus.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <thread>

#include "bridge/events/event_scripts.hpp"
#include "bridge/events/recording_webviews.hpp"

namespace questry::bridge {
namespace {

using Kind = EventTarget::Kind;
using Evaluated = RecordingWebviews::Evaluated;

const EventTarget any_target{Kind::Any, ""};

// One counter serves the whole bus: the second listener is in another web view and the third is
// for another event, yet they get 1 and 2.
TEST(EventBusTest, NumbersListenersFromZeroAndDefinesThemInTheCallingWebview) {
  RecordingWebviews webviews({"a", "b"});
  EventBus bus(webviews);
  EXPECT_EQ(bus.listen("a", 0, "e", any_target, 7), 0u);
  EXPECT_EQ(bus.listen("b", 0, "e", {Kind::Window, "main"}, 8), 1u);
  EXPECT_EQ(bus.listen("a", 0, "f", any_target, 9), 2u);
  EXPECT_EQ(webviews.take(), (std::vector<Evaluated>{{"a", listen_script("e", any_target, 0, 7)},
                                                     {"b", listen_script("e", {Kind::Window, "main"}, 1, 8)},
                                                     {"a", listen_script("f", any_target, 2, 9)}}));

  // A refused name registers nothing and uses up no id.
  EXPECT_FALSE(bus.listen("a", 0, "a b", any_target, 1));
  EXPECT_TRUE(webviews.take().empty());
  EXPECT_EQ(bus.listen("a", 0, "e", any_target, 1), 3u);
}

TEST(EventBusTest, ListenersOnManyThreadsGetDistinctIds) {
  // No web view is live here; listen must still hand out ids.
  RecordingWebviews webviews({});
  EventBus bus(webviews);
  constexpr std::uint32_t threads = 4;
  constexpr std::uint32_t per_thread = 200;
  std::vector<std::vector<std::uint32_t>> ids(threads);
  {
    std::vector<std::jthread> workers;
    // Each thread appends to its own inner vector, and the outer one is already at full size, so
    // no lock is needed.
    for (auto& mine : ids) {
      workers.emplace_back([&bus, &mine] {
        for (std::uint32_t i = 0; i < per_thread; ++i) mine.push_back(*bus.listen("w", 0, "e", any_target, 0));
      });
    }
  }
  std::vector<std::uint32_t> all;
  for (const auto& mine : ids) all.insert(all.end(), mine.begin(), mine.end());
  std::ranges::sort(all);
  std::vector<std::uint32_t> expected(threads * per_thread);
  std::iota(expected.begin(), expected.end(), 0u);
  // Sorted, the ids must be exactly 0 to 799, which rules out both duplicates and gaps.
  EXPECT_EQ(all, expected);
}

TEST(EventBusTest, UnlistenDropsOnlyThatListenerAndIgnoresUnknownOnes) {
  RecordingWebviews webviews({"w"});
  EventBus bus(webviews);
  ASSERT_TRUE(bus.listen("w", 0, "e", any_target, 1));
  ASSERT_TRUE(bus.listen("w", 0, "e", any_target, 2));
  // Each of these three calls misses in one part: the id, the event name or the web view. None may
  // disturb the two real listeners.
  bus.unlisten("w", "e", 99);
  bus.unlisten("w", "other", 0);
  bus.unlisten("nobody", "e", 0);
  webviews.take();

  bus.emit("e", nullptr);
  bus.unlisten("w", "e", 0);
  bus.emit("e", nullptr);
  bus.unlisten("w", "e", 1);
  bus.emit("e", nullptr);
  // Three emits leave two scripts: the first lists both ids, the second only the remaining one,
  // and the last finds no listener and evaluates nothing.
  EXPECT_EQ(webviews.take(), (std::vector<Evaluated>{{"w", emit_script("e", "null", {0, 1})},
                                                     {"w", emit_script("e", "null", {1})}}));
}

TEST(EventBusTest, EmitsOnlyToLiveWebviewsWithTheNameAndTheirPayloadAsJson) {
  RecordingWebviews webviews({"a", "b", "c"});
  EventBus bus(webviews);
  ASSERT_TRUE(bus.listen("a", 0, "e", {Kind::App, ""}, 1));
  ASSERT_TRUE(bus.listen("b", 0, "e", any_target, 1));
  ASSERT_TRUE(bus.listen("c", 0, "f", any_target, 1));
  // Web view a listens for the event but is no longer live, and c is live but listens for another
  // name, so only b is served.
  webviews.set_live({"b", "c"});
  webviews.take();

  bus.emit("e", {{"n", 1}, {"s", "x"}});
  EXPECT_EQ(webviews.take(), (std::vector<Evaluated>{{"b", emit_script("e", R"({"n":1,"s":"x"})", {1})}}));
}

TEST(EventBusTest, OnlyAWindowListenerOfCloseRequestedBlocksTheClose) {
  struct Case {
    std::string event;
    EventTarget target;
    bool blocked;
  };
  // A close is held back only when event name, target kind and label all fit; each row that is not
  // blocked breaks one of these.
  const Case cases[] = {
      {"bridge://close-requested", {Kind::Window, "main"}, true},
      {"bridge://close-requested", {Kind::WebviewWindow, "main"}, true},
      {"bridge://close-requested", any_target, false},
      {"bridge://close-requested", {Kind::AnyLabel, "main"}, false},
      {"bridge://close-requested", {Kind::Webview, "main"}, false},
      {"bridge://close-requested", {Kind::Window, "other"}, false},
      {"bridge://resize", {Kind::Window, "main"}, false},
  };
  for (const auto& c : cases) {
    RecordingWebviews webviews({"w"});
    EventBus bus(webviews);
    ASSERT_TRUE(bus.listen("w", 0, c.event, c.target, 1));
    EXPECT_EQ(bus.close_blocked("main"), c.blocked) << c.event << " " << nlohmann::json(c.target).dump();
  }
}

// Which documents of web view "w" an emit of "e" reaches.
std::vector<std::uint64_t> reached_documents(EventBus& bus, RecordingWebviews& webviews) {
  // Drops the scripts left by earlier listen calls, which would otherwise be counted as documents
  // reached.
  webviews.take();
  bus.emit("e", nullptr);
  std::vector<std::uint64_t> documents;
  for (const auto& evaluated : webviews.take()) documents.push_back(evaluated.document);
  return documents;
}

TEST(EventBusTest, ANewDocumentSetsTheEarlierOnesAsideUntilTheEngineShowsOneAgain) {
  RecordingWebviews webviews({"w", "side"});
  EventBus bus(webviews);
  ASSERT_TRUE(bus.listen("w", 5, "bridge://close-requested", {Kind::Window, "main"}, 1));
  ASSERT_TRUE(bus.listen("w", 5, "e", any_target, 1));
  ASSERT_TRUE(bus.listen("side", 9, "e", any_target, 1));
  // Setting aside one web view's documents must leave those of the others active, so the listener
  // in w still blocks the close.
  bus.set_aside_documents("side");
  EXPECT_TRUE(bus.close_blocked("main"));

  // The next document neither gets the earlier one's events nor is held by its listeners.
  bus.set_aside_documents("w");
  EXPECT_FALSE(bus.close_blocked("main"));
  EXPECT_EQ(reached_documents(bus, webviews), std::vector<std::uint64_t>{});
  ASSERT_TRUE(bus.listen("w", 6, "e", any_target, 2));
  EXPECT_EQ(reached_documents(bus, webviews), std::vector<std::uint64_t>{6});

  // Back to the first: its registrations hold again, the second's rest.
  bus.set_aside_documents("w");
  // Document 6 was set aside just before this, so only document 5 is active again and an emit must
  // not reach both.
  bus.restore_document("w", 5);
  EXPECT_TRUE(bus.close_blocked("main"));
  EXPECT_EQ(reached_documents(bus, webviews), std::vector<std::uint64_t>{5});

  // Gone for good: nothing returns.
  bus.forget_webview("w");
  // Document 5 was active and document 6 resting when the web view was forgotten, so both kinds of
  // registration must be gone.
  bus.restore_document("w", 5);
  bus.restore_document("w", 6);
  EXPECT_FALSE(bus.close_blocked("main"));
  EXPECT_EQ(reached_documents(bus, webviews), std::vector<std::uint64_t>{});
}

TEST(EventBusTest, OnlyTheLastDocumentsOfANamedDocumentCanReturn) {
  RecordingWebviews webviews({"w"});
  EventBus bus(webviews);
  // The unnamed document cannot be told apart from the next one: it never returns.
  ASSERT_TRUE(bus.listen("w", 0, "e", any_target, 1));
  bus.set_aside_documents("w");
  // Restoring document 0 must do nothing, even though its listener was set aside just before.
  bus.restore_document("w", 0);
  EXPECT_EQ(reached_documents(bus, webviews), std::vector<std::uint64_t>{});

  // One document more than the bus keeps at rest, so the oldest must be dropped. If the limit were
  // 3, documents 1 to 4 would be set aside and only 2 to 4 could return.
  const std::uint64_t documents = EventBus::resting_documents + 1;
  for (std::uint64_t document = 1; document <= documents; ++document) {
    ASSERT_TRUE(bus.listen("w", document, "e", any_target, 1));
    bus.set_aside_documents("w");
  }
  // Restoring one document does not set another aside, so a single emit afterwards shows all that
  // came back.
  for (std::uint64_t document = 1; document <= documents; ++document) bus.restore_document("w", document);
  std::vector<std::uint64_t> kept(EventBus::resting_documents);
  // Starts at 2 because document 1 is the one pushed out, and runs to the last document.
  std::iota(kept.begin(), kept.end(), std::uint64_t{2});
  EXPECT_EQ(reached_documents(bus, webviews), kept);
}

}  // namespace
}  // namespace questry::bridge
