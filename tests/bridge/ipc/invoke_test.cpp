/*
 * Follows an invoke from the page's request to its answer: splitting the command name, decoding
 * arguments, opening channels back to the page, answering and being counted as pending. The
 * fixture's make() wraps a body in an invoke whose responder appends to `answers`, while channels
 * write to the recording page. Argument tests look only at the decoded result or its message and
 * drop the invoke unanswered.
 */
#include "bridge/invoke.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "bridge/channel/recording_page.hpp"

namespace questry::bridge {
namespace {

// Gives accepted results a text too, so a value that should have been refused shows up as a plain
// mismatch instead of a read of an error that is not there.
template <class T>
std::string failure(const Result<T>& result) {
  return result ? "(accepted)" : result.error().message;
}

class InvokeTest : public ::testing::Test {
 protected:
  // The default command belongs to a plugin, yet the argument messages below name it just `start`,
  // without the plugin part.
  Invoke make(InvokeBody body, std::string cmd = "plugin:window|start") {
    InvokeRequest request;
    request.cmd = std::move(cmd);
    request.body = std::move(body);
    // Two names that differ only in case: both are kept, and a lookup, which ignores case, finds
    // the first.
    request.headers = {{"X-Tag", "a"}, {"x-tag", "b"}};
    // The responder captures the fixture, so an invoke must not be answered after the test object
    // is gone.
    return Invoke(std::move(request), "main", "main-view", page.link(),
                  [this](InvokeResponse response) { answers.push_back(std::move(response)); });
  }

  RecordingPage page;
  std::vector<InvokeResponse> answers;
};

// Without the `plugin:` prefix the whole name is the command and the plugin is empty. With it, the
// first bar separates the two, and whatever follows a second bar is dropped: `plugin:a|b|c` gives
// "a" and "b".
TEST_F(InvokeTest, SplitsTheCommandName) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"plugin:window|start_dragging", "window", "start_dragging"},
      {"plugin:window", "window", ""},
      {"plugin:a|b|c", "a", "b"},
      {"plugin:|b", "", "b"},
      {"greet", "", "greet"},
  };
  for (const auto& [cmd, plugin, command] : cases) {
    const auto invoke = make(Json::object(), cmd);
    EXPECT_EQ(invoke.plugin(), plugin) << cmd;
    EXPECT_EQ(invoke.command(), command) << cmd;
  }
}

TEST_F(InvokeTest, ShowsTheCallersLabelsAndHeaders) {
  const auto invoke = make(RawBody{"b"});
  EXPECT_EQ(invoke.window_label(), "main");
  EXPECT_EQ(invoke.webview_label(), "main-view");
  EXPECT_EQ(invoke.body(), InvokeBody(RawBody{"b"}));
  EXPECT_EQ(invoke.headers().size(), 2u);
  EXPECT_EQ(invoke.header("X-TAG"), "a");
  EXPECT_EQ(invoke.header("X-Other"), std::nullopt);
}

TEST_F(InvokeTest, DecodesArguments) {
  const auto invoke = make(Json{{"n", 5}, {"name", "x"}, {"none", nullptr}, {"list", {1, 2}}});
  EXPECT_EQ(invoke.arg<int>("n"), 5);
  EXPECT_EQ(invoke.arg<std::string>("name"), "x");
  EXPECT_EQ(invoke.arg<std::vector<int>>("list"), (std::vector<int>{1, 2}));
  // A null is a value in its own right when the caller asks for plain JSON; an optional turns it
  // into nothing.
  EXPECT_EQ(invoke.arg<Json>("none"), Json());
  EXPECT_EQ(invoke.arg<std::optional<std::string>>("name"), "x");
  EXPECT_EQ(invoke.arg<std::optional<std::string>>("none"), std::nullopt);
  EXPECT_EQ(invoke.arg<std::optional<std::string>>("absent"), std::nullopt);
  // An array body has no keys, so an optional argument counts as absent there.
  EXPECT_EQ(make(Json::array({1})).arg<std::optional<int>>("n"), std::nullopt);
  // A present false must stay false, not become "present".
  const auto flags = make(Json{{"off", false}, {"on", true}});
  // `.value()` unwraps the result first, so that the whole optional is compared: filled, and
  // holding false.
  EXPECT_EQ(flags.arg<std::optional<bool>>("off").value(), std::optional<bool>(false));
  EXPECT_EQ(flags.arg<std::optional<bool>>("on").value(), std::optional<bool>(true));
  EXPECT_EQ(invoke.arg<std::optional<int>>("n").value(), std::optional<int>(5));
}

// A bytes body fails even for an optional argument, whereas an array body merely lacks the key. A
// key that is present with null is not missing: it fails on its type. A bad list element is
// reported under the key of the list.
TEST_F(InvokeTest, ReportsArgumentFailuresWithTheKeyAndCommand) {
  const auto json = make(Json{{"n", 5}, {"none", nullptr}, {"list", {1, "x"}}});
  const auto raw = make(RawBody{"b"});
  const auto prefix = [](std::string_view key) { return "invalid args `" + std::string(key) + "` for command `start`: "; };
  const std::pair<std::string, std::string> cases[] = {
      {failure(raw.arg<std::string>("name")),
       prefix("name") + "command start expected a value for key name but the IPC call used a bytes payload"},
      {failure(raw.arg<std::optional<std::string>>("name")),
       prefix("name") + "command start expected a value for key name but the IPC call used a bytes payload"},
      {failure(json.arg<std::string>("name")), prefix("name") + "command start missing required key name"},
      {failure(make(Json::array({1})).arg<std::string>("name")), prefix("name") + "command start missing required key name"},
      {failure(json.arg<std::string>("")), prefix("") + "command start has an argument with no name with a non-optional value"},
      {failure(json.arg<std::string>("n")), prefix("n") + "[json.exception.type_error.302] type must be string, but is number"},
      {failure(json.arg<std::string>("none")), prefix("none") + "[json.exception.type_error.302] type must be string, but is null"},
      {failure(json.arg<std::optional<std::string>>("n")),
       prefix("n") + "[json.exception.type_error.302] type must be string, but is number"},
      {failure(json.arg<std::vector<int>>("list")),
       prefix("list") + "[json.exception.type_error.302] type must be number, but is string"},
  };
  for (const auto& [got, message] : cases) EXPECT_EQ(got, message);
}

// A whole number in the type's range, or the page is told which value is not one; nothing is
// rounded, cast or wrapped into another value.
TEST_F(InvokeTest, ReadsIntegerArgumentsStrictly) {
  // `wide` is 2^32 + 1, which would turn into 1 if it wrapped, and `top` is 2^32 - 1, the largest
  // value accepted as unsigned 32-bit. `whole` is refused because it was written as a fraction,
  // whatever its value.
  const auto invoke = make(Json{{"negative", -1}, {"fraction", 1.9}, {"whole", 2.0}, {"yes", true},
                                {"wide", 4294967297ULL}, {"text", "1"}, {"list", {1}}, {"none", nullptr},
                                {"top", 4294967295ULL}, {"zero", 0}, {"byte", 256}});
  const auto prefix = [](std::string_view key) { return "invalid args `" + std::string(key) + "` for command `start`: "; };
  // The second text is the value as JSON shows it, so the string keeps its quotes and 2.0 its
  // decimal.
  const std::pair<const char*, const char*> refused_as_u32[] = {
      {"negative", "-1"}, {"fraction", "1.9"}, {"whole", "2.0"}, {"yes", "true"},
      {"wide", "4294967297"}, {"text", "\"1\""}, {"list", "[1]"}, {"none", "null"},
  };
  for (const auto& [key, shown] : refused_as_u32) {
    const std::string expected = prefix(key) + "expected an unsigned 32-bit integer, found " + shown;
    EXPECT_EQ(failure(invoke.arg<std::uint32_t>(key)), expected);
    // An optional argument is absent when null, and otherwise read as strictly.
    if (std::string_view(key) != "none") {
      EXPECT_EQ(failure(invoke.arg<std::optional<std::uint32_t>>(key)), expected);
    }
  }
  EXPECT_EQ(invoke.arg<std::optional<std::uint32_t>>("none").value(), std::nullopt);
  EXPECT_EQ(invoke.arg<std::uint32_t>("top"), 4294967295u);
  EXPECT_EQ(invoke.arg<std::uint32_t>("zero"), 0u);
  EXPECT_EQ(failure(invoke.arg<std::uint8_t>("byte")), prefix("byte") + "expected an unsigned 8-bit integer, found 256");
  EXPECT_EQ(invoke.arg<std::int32_t>("negative"), -1);
  // The same number that fits unsigned is above the signed maximum of 2147483647.
  EXPECT_EQ(failure(invoke.arg<std::int32_t>("top")), prefix("top") + "expected a signed 32-bit integer, found 4294967295");
  // The shown value is cut after 64 characters, here the opening quote and 63 sevens, and an
  // ellipsis replaces the rest, including the closing quote.
  EXPECT_EQ(failure(make(Json{{"long", std::string(100, '7')}}).arg<std::uint32_t>("long")),
            prefix("long") + "expected an unsigned 32-bit integer, found \"" + std::string(63, '7') + "…");
}

TEST_F(InvokeTest, MakesChannelsToTheCallingPage) {
  // A plus sign before the id is accepted, so `+7` reads as 7.
  const auto invoke = make(Json{{"onEvent", "__CHANNEL__:+7"}, {"n", 5}, {"empty", "__CHANNEL__:"}});
  {
    // The inner scope ends the channel before the scripts are compared: the message goes out with
    // index 0, and letting go of the channel sends the end marker with index 1.
    const auto channel = invoke.channel_arg("onEvent");
    ASSERT_TRUE(channel) << channel.error().message;
    EXPECT_EQ(channel->id(), 7u);
    channel->send(ChannelBody::json("1"));
  }
  EXPECT_EQ(page.scripts(), (std::vector<std::string>{"__BRIDGE_INTERNALS__.runCallback(7, { message: 1, index: 0 })",
                                                      "__BRIDGE_INTERNALS__.runCallback(7, { end: true, index: 1 })"}));
  EXPECT_EQ(invoke.channel_arg("n").error().message,
            "invalid args `n` for command `start`: [json.exception.type_error.302] type must be string, but is number");
  // A malformed channel string is reported without the `invalid args` prefix, unlike the wrong
  // type above and the nested ids in the next test.
  EXPECT_EQ(invoke.channel_arg("empty").error().message,
            "invalid channel value `__CHANNEL__:`, expected a string in the `__CHANNEL__:ID` format");
}

// One bad element fails the whole list. A wrong prefix and an unreadable number after the right
// prefix give different messages.
TEST_F(InvokeTest, WrapsTheNestedChannelReadersMessages) {
  const auto invoke = make(Json{{"ids", {"__CHANNEL__:1", "__CHANNEL__:x"}}, {"other", {"CHANNEL:1"}}});
  EXPECT_EQ(invoke.arg<std::vector<ChannelId>>("ids").error().message,
            "invalid args `ids` for command `start`: invalid channel ID");
  EXPECT_EQ(invoke.arg<std::vector<ChannelId>>("other").error().message,
            "invalid args `other` for command `start`: invalid channel string");
  EXPECT_EQ(make(Json{{"ids", {"__CHANNEL__:3"}}}).arg<std::vector<ChannelId>>("ids"),
            std::vector<ChannelId>{ChannelId{3}});
}

TEST_F(InvokeTest, AnswersInEachForm) {
  make(Json::object()).resolve(Json{{"a", 1}});
  make(Json::object()).resolve_raw("\x01");
  // The byte 0xFF is not UTF-8, so it is replaced by U+FFFD, the three bytes EF BF BD. The text is
  // then written as a JSON string with its quotes, while reject_value passes its JSON through as
  // it is.
  make(Json::object()).reject("no \xff");
  make(Json::object()).reject_value(Json{{"code", 2}});
  EXPECT_EQ(answers, (std::vector<InvokeResponse>{{InvokeResponse::Kind::OkJson, R"({"a":1})"},
                                                  {InvokeResponse::Kind::OkRaw, "\x01"},
                                                  {InvokeResponse::Kind::Error, "\"no \xef\xbf\xbd\""},
                                                  {InvokeResponse::Kind::Error, R"({"code":2})"}}));
}

TEST_F(InvokeTest, CanBeAnsweredFromAnotherThread) {
  auto invoke = make(Json::object());
  // Joining before the check matters: the responder appends to `answers` on the other thread, and
  // nothing locks that vector.
  std::thread([moved = std::move(invoke)]() mutable { moved.resolve(1); }).join();
  EXPECT_EQ(answers, std::vector<InvokeResponse>{InvokeResponse::ok(1)});
}

// The figure load checks read: an invoke counts until it is answered or dropped, and moving
// it (to a worker, into a container) neither counts it twice nor loses it.
TEST_F(InvokeTest, CountsAsPendingUntilAnsweredOrDropped) {
  // The count is shared by the whole process, so the test compares against where it began instead
  // of against 0.
  const std::size_t before = PendingAnswer::count();
  {
    auto answered = make(Json::object());
    auto dropped = make(Json::object());
    EXPECT_EQ(PendingAnswer::count(), before + 2);
    std::vector<Invoke> moved;
    moved.push_back(std::move(answered));
    moved.push_back(std::move(dropped));
    // Growing the storage moves both invokes once more, and the count has to stay at two above the
    // start.
    moved.reserve(16);
    EXPECT_EQ(PendingAnswer::count(), before + 2);
    // Answering takes the invoke off the count at once, although the object stays in the vector.
    moved.front().resolve(1);
    EXPECT_EQ(PendingAnswer::count(), before + 1);
    auto reassigned = make(Json::object());
    // A third invoke had raised the count to two above the start. Assigning over it drops the one
    // it held, which brings the count back to one.
    reassigned = std::move(moved.back());
    EXPECT_EQ(PendingAnswer::count(), before + 1);
  }
  EXPECT_EQ(PendingAnswer::count(), before);
  // Dropped invokes leave the count without calling the responder, so the single resolve is the
  // only answer recorded.
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace questry::bridge
