/*
 * Sends whole invokes to the event plugin and checks both results: the answer the caller gets and
 * the scripts evaluated in the web views. The fixture's call() builds an invoke from web view
 * "view" in window "main", hands it to the plugin and returns the answer. Calls within one test
 * share the bus, so listener ids run on from call to call and the order of calls matters. Each
 * test gets a fresh fixture, so numbering starts again at 0.
 */
#include "bridge/events/event_plugin.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "bridge/channel/recording_page.hpp"
#include "bridge/events/event_scripts.hpp"
#include "bridge/events/recording_webviews.hpp"
#include "bridge/init_scripts.hpp"
#include "bridge/invoke.hpp"

namespace questry::bridge {
namespace {

// The name rule's message, which the plugin reports after its own `invalid args` prefix.
constexpr std::string_view bad_name = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

class EventPluginTest : public ::testing::Test {
 protected:
  // The answer, or nothing when the plugin has no such command.
  std::optional<InvokeResponse> call(std::string command, Json body) {
    // Names the page's current document as the caller, since the scripts the bus evaluates later
    // are expected to carry that id.
    InvokeRequest request;
    request.cmd = "plugin:event|" + command;
    request.body = std::move(body);
    request.document = page.document.id;
    std::optional<InvokeResponse> answer;
    // The responder writes to a local variable by reference, so the answer has to arrive before
    // call() returns.
    Invoke invoke(std::move(request), "main", "view", page.link(), [&](InvokeResponse response) { answer = response; });
    // A false result means the plugin does not know the command, which is different from a known
    // command answered with an error.
    if (!plugin.handle(invoke)) return std::nullopt;
    EXPECT_TRUE(answer) << command << " left unanswered";
    return answer;
  }

  RecordingPage page;
  // Declaration order matters: the bus is built on the web views and the plugin on the bus, and
  // destruction runs the other way round.
  RecordingWebviews webviews{{"view"}};
  EventBus bus{webviews};
  EventPlugin plugin{bus};
};

TEST_F(EventPluginTest, IsTheEventModuleWithItsPageScript) {
  EXPECT_EQ(plugin.name(), "event");
  EXPECT_EQ(plugin.initialization_script(), event_plugin_script());
  EXPECT_EQ(call("listen_all", Json::object()), std::nullopt);
}

// The two listens get ids 0 and 1, so the first emit reaches both. The App target reaches id 0
// alone, as that one listens to Any. Once id 0 is removed, the last emit reaches id 1. Removing
// the unknown id 42 is still answered with null.
TEST_F(EventPluginTest, AnswersEachCommandAndEmitsWithoutPayloadAsNull) {
  const Json any = {{"kind", "Any"}};
  // In order: the listens number the listeners that the emits then reach.
  const std::tuple<std::string, Json, InvokeResponse> calls[] = {
      {"listen", {{"event", "e"}, {"target", any}, {"handler", 7}}, InvokeResponse::ok(0)},
      {"listen", {{"event", "e"}, {"target", {{"kind", "Webview"}, {"label", "view"}}}, {"handler", 8}},
       InvokeResponse::ok(1)},
      {"emit", {{"event", "e"}}, InvokeResponse::ok(nullptr)},
      {"emit_to", {{"target", {{"kind", "App"}}}, {"event", "e"}, {"payload", {1, 2}}}, InvokeResponse::ok(nullptr)},
      {"unlisten", {{"event", "e"}, {"eventId", 0}}, InvokeResponse::ok(nullptr)},
      {"unlisten", {{"event", "e"}, {"eventId", 42}}, InvokeResponse::ok(nullptr)},
      {"emit", {{"event", "e"}, {"payload", nullptr}}, InvokeResponse::ok(nullptr)},
  };
  for (const auto& [command, body, expected] : calls) EXPECT_EQ(call(command, body), expected) << command << body;

  // Listeners live in the document that listened, and their events go there.
  const std::uint64_t document = page.document.id;
  // Seven calls leave five scripts, because unlisten evaluates nothing in the page. A missing
  // payload and an explicit null both come out as `null`.
  EXPECT_EQ(webviews.take(), (std::vector<RecordingWebviews::Evaluated>{
                                 {"view", listen_script("e", {EventTarget::Kind::Any, ""}, 0, 7), document},
                                 {"view", listen_script("e", {EventTarget::Kind::Webview, "view"}, 1, 8), document},
                                 {"view", emit_script("e", "null", {0, 1}), document},
                                 {"view", emit_script("e", "[1,2]", {0}), document},
                                 {"view", emit_script("e", "null", {1}), document},
                             }));
}

// Arguments are decoded one at a time and the first failure is reported. In the first case both
// event and target are bad, and event is named. For emit_to the target comes first, so a missing
// target hides the bad event name.
TEST_F(EventPluginTest, RejectsTheFirstBadArgumentInParameterOrder) {
  const Json any = {{"kind", "Any"}};
  const std::tuple<std::string, Json, std::string> cases[] = {
      {"listen", {{"event", "a b"}, {"target", "bad"}, {"handler", 1}},
       "invalid args `event` for command `listen`: " + std::string(bad_name)},
      {"listen", {{"event", "e"}, {"target", {{"kind", "Nope"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: unknown event target kind `Nope`, expected one of `Any`, "
       "`AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
      {"listen", {{"event", "e"}, {"target", {{"kind", "Window"}}}, {"handler", 1}},
       "invalid args `target` for command `listen`: [json.exception.out_of_range.403] key 'label' not found"},
      {"listen", {{"event", "e"}, {"target", any}},
       "invalid args `handler` for command `listen`: command listen missing required key handler"},
      {"unlisten", {{"event", "a.b"}, {"eventId", 0}},
       "invalid args `event` for command `unlisten`: " + std::string(bad_name)},
      {"emit", {{"event", 5}},
       "invalid args `event` for command `emit`: [json.exception.type_error.302] type must be string, but is number"},
      {"emit_to", {{"event", "a b"}}, "invalid args `target` for command `emit_to`: command emit_to missing required key target"},
      {"emit_to", {{"target", any}, {"event", "a b"}},
       "invalid args `event` for command `emit_to`: " + std::string(bad_name)},
  };
  for (const auto& [command, body, message] : cases) {
    EXPECT_EQ(call(command, body), InvokeResponse::error(message)) << command << body;
  }
  // A rejected call stops before it reaches the bus, so no web view was given a script.
  EXPECT_TRUE(webviews.take().empty());
}

}  // namespace
}  // namespace questry::bridge
