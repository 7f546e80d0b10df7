#include "bridge/ipc/message_transport.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

constexpr std::string_view page_url = "https://app.example.com/dashboard";

TEST(PostedMessage, ReadsTheObjectAndTheArrayForm) {
  const char* forms[] = {
      R"({"cmd":"plugin:app|version","callback":4294967295,"error":2,"payload":{"a":[1]},)"
      R"("options":{"headers":{"X-One":"1","X-Two":"a b"},"customProtocolIpcBlocked":true},)"
      R"("__BRIDGE_INVOKE_KEY__":"key"})",
      R"(["plugin:app|version",4294967295,2,{"a":[1]},)"
      R"({"headers":{"X-One":"1","X-Two":"a b"},"customProtocolIpcBlocked":true},"key"])",
  };
  for (const char* text : forms) {
    const auto message = parse_posted_message(text, page_url);
    ASSERT_TRUE(message) << message.error().message;
    const auto& request = message->request;
    EXPECT_EQ(request.cmd, "plugin:app|version");
    EXPECT_EQ(request.callback, 4294967295u);
    EXPECT_EQ(request.error, 2u);
    EXPECT_EQ(request.body, InvokeBody(Json{{"a", {1}}}));
    EXPECT_EQ(request.headers, (shell::HeaderList{{"X-One", "1"}, {"X-Two", "a b"}}));
    EXPECT_EQ(request.invoke_key, "key");
    EXPECT_EQ(request.url, page_url);
    EXPECT_TRUE(message->custom_protocol_ipc_blocked);
  }
}

// The sender is the frame URL the engine reported; what the page writes into the message
// (a url member, Origin or Referer option headers) is carried along but never replaces it.
TEST(PostedMessage, TakesTheSenderFromTheEngineNotFromTheMessage) {
  const auto message = parse_posted_message(
      R"({"cmd":"plugin:app|version","callback":1,"error":2,"payload":{},"url":"questry://localhost/",)"
      R"("options":{"headers":{"Origin":"questry://localhost","Referer":"questry://localhost/index.html"}},)"
      R"("__BRIDGE_INVOKE_KEY__":"k"})",
      page_url);
  ASSERT_TRUE(message) << message.error().message;
  EXPECT_EQ(message->request.url, page_url);
}

TEST(PostedMessage, DefaultsTheOptions) {
  for (const char* options : {"", R"(,"options":null)", R"(,"options":{})", R"(,"options":{"headers":null})"}) {
    const auto message = parse_posted_message(
        std::string(R"({"cmd":"c","callback":1,"error":2,"payload":null,"__BRIDGE_INVOKE_KEY__":"k")") + options + "}",
        page_url);
    ASSERT_TRUE(message) << options << ": " << message.error().message;
    EXPECT_EQ(message->request.headers, shell::HeaderList{});
    EXPECT_FALSE(message->custom_protocol_ipc_blocked);
    EXPECT_EQ(message->request.body, InvokeBody(Json()));
  }
}

TEST(PostedMessage, NamesWhatIsWrong) {
  const auto message = [](std::string_view member, std::string_view value) {
    Json fields = {{"cmd", "c"}, {"callback", 1}, {"error", 2}, {"payload", {}}, {"__BRIDGE_INVOKE_KEY__", "k"}};
    if (value.empty()) {
      fields.erase(std::string(member));
    } else {
      fields[std::string(member)] = Json::parse(value);
    }
    return fields.dump();
  };
  const std::pair<std::string, std::string> cases[] = {
      {"42", "expected an object or an array of 6 elements"},
      {R"(["c",1,2,null,null])", "expected an object or an array of 6 elements"},
      {message("cmd", ""), "missing member `cmd`"},
      {message("payload", ""), "missing member `payload`"},
      {message("__BRIDGE_INVOKE_KEY__", ""), "missing member `__BRIDGE_INVOKE_KEY__`"},
      {message("cmd", "5"), "member `cmd` must be a string"},
      {message("callback", "-1"), "member `callback` must be an unsigned 32-bit integer"},
      {message("callback", "1.0"), "member `callback` must be an unsigned 32-bit integer"},
      {message("error", "4294967296"), "member `error` must be an unsigned 32-bit integer"},
      {message("error", "\"7\""), "member `error` must be an unsigned 32-bit integer"},
      {message("options", "[]"), "member `options` must be an object"},
      {message("options", R"({"headers":["a"]})"), "member `headers` must be an object"},
      {message("options", R"({"headers":{"X-A":1}})"), "member `X-A` must be a string"},
      {message("options", R"({"headers":{"bad name":"v"}})"), "invalid header `bad name` `v`"},
      {message("options", R"({"headers":{"":"v"}})"), "invalid header `` `v`"},
      {message("options", R"({"headers":{"X-A":"a\r\nSet-Cookie: b"}})"), "invalid header `X-A` `a\r\nSet-Cookie: b`"},
      {message("options", R"({"headers":{"X-A":"a\u0000"}})"), std::string("invalid header `X-A` `a") + '\0' + "`"},
      {message("options", R"({"customProtocolIpcBlocked":"yes"})"), "member `customProtocolIpcBlocked` must be a boolean"},
      {message("__BRIDGE_INVOKE_KEY__", "null"), "member `__BRIDGE_INVOKE_KEY__` must be a string"},
  };
  for (const auto& [text, error] : cases) {
    const auto parsed = parse_posted_message(text, page_url);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().message, error) << text;
  }
}

// The limit counts the text as posted: a message of exactly the limit is read, one byte more
// is refused unread, with the text the page's console gets.
TEST(PostedMessage, RefusesATextPastTheLimitUnread) {
  const std::string message = R"({"cmd":"c","callback":1,"error":2,"payload":null,"__BRIDGE_INVOKE_KEY__":"k"})";
  std::string at_limit = message;
  at_limit.resize(posted_message_limit, ' ');
  EXPECT_TRUE(parse_posted_message(at_limit, page_url));
  const auto past_limit = parse_posted_message(at_limit + ' ', page_url);
  ASSERT_FALSE(past_limit);
  EXPECT_EQ(past_limit.error().message, "message exceeds the 16 MiB limit");
  EXPECT_EQ(posted_message_limit, std::size_t{16} * 1024 * 1024);
}

TEST(PostedMessage, ReportsTheJsonReadersMessageOnThePagesConsole) {
  const auto parsed = parse_posted_message("{\"cmd\":", page_url);
  ASSERT_FALSE(parsed);
  EXPECT_TRUE(console_error_script(parsed.error().message)
                  .starts_with(R"(console.error("JSON error: [json.exception.parse_error.101] parse error at line 1, column 8)"))
      << parsed.error().message;
}

TEST(PostedMessage, WritesTheConsoleMessageAsOneStringLiteral) {
  EXPECT_EQ(console_error_script("bad 'x' \"y\" \\ \n"), R"(console.error("JSON error: bad 'x' \"y\" \\ \n"))");
  EXPECT_EQ(console_error_script("last read: '\xff'"), "console.error(\"JSON error: last read: '\xef\xbf\xbd'\")");
}

}  // namespace
}  // namespace questry::bridge
