#include "bridge/ipc/request_transport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support/ipc_steps.hpp"

namespace questry::bridge {
namespace {

const shell::HeaderList cors{{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Expose-Headers", "Bridge-Response"}};

using testing::SentRequest;

SentRequest valid_request() {
  return {{"POST",
           "ipc://localhost/plugin%3Awindow%7Cstart_dragging",
           {{"Content-Type", "application/json"},
            {"Bridge-Invoke-Key", "0123456789abcdefghij"},
            {"Origin", "https://app.example.com"},
            {"Bridge-Callback", "12"},
            {"Bridge-Error", "13"},
            {"X-Extra", "kept"}}},
          R"({"a":1})"};
}

void set_header(SentRequest& sent, std::string_view name, std::optional<std::string> value) {
  std::erase_if(sent.request.headers, [&](const auto& header) { return header.first == name; });
  if (value) sent.request.headers.emplace_back(name, std::move(*value));
}

std::optional<InvokeRequest> accepted(const SentRequest& sent) {
  auto parsed = testing::parse_ipc(sent);
  if (auto* invoke = std::get_if<InvokeRequest>(&parsed)) return std::move(*invoke);
  ADD_FAILURE() << "refused: " << std::get<shell::ProtocolResponse>(parsed).body;
  return std::nullopt;
}

shell::ProtocolResponse refused(const SentRequest& sent, bool webview_alive = true) {
  auto parsed = testing::parse_ipc(sent, webview_alive);
  if (auto* response = std::get_if<shell::ProtocolResponse>(&parsed)) return std::move(*response);
  ADD_FAILURE() << "accepted " << sent.request.method << " " << sent.request.url;
  return {};
}

std::string json_parser_message(std::string_view text) {
  try {
    const Json value = Json::parse(text);
    static_cast<void>(value);
  } catch (const Json::parse_error& error) {
    return error.what();
  }
  return {};
}

TEST(IpcRequest, CarriesTheCallWithAllItsHeaders) {
  const auto sent = valid_request();
  const auto invoke = accepted(sent);
  ASSERT_TRUE(invoke);
  EXPECT_EQ(invoke->cmd, "plugin:window|start_dragging");
  EXPECT_EQ(invoke->callback, 12u);
  EXPECT_EQ(invoke->error, 13u);
  EXPECT_EQ(invoke->url, "https://app.example.com");
  EXPECT_EQ(invoke->invoke_key, "0123456789abcdefghij");
  EXPECT_EQ(invoke->body, InvokeBody(Json{{"a", 1}}));
  EXPECT_EQ(invoke->headers, sent.request.headers);
  // Without a document header the call is the top-level document's.
  EXPECT_EQ(invoke->document, 0u);
}

// The web view host names the asking document; nothing else reads as a document id.
TEST(IpcRequest, ReadsTheDocumentTheHostNamed) {
  for (const auto& [value, document] : {std::pair<std::string, std::uint64_t>{"18446744073709551615", UINT64_MAX},
                                        {"7", 7}, {"0", 0}}) {
    auto request = valid_request();
    set_header(request, "Bridge-Document", value);
    const auto invoke = accepted(request);
    ASSERT_TRUE(invoke) << value;
    EXPECT_EQ(invoke->document, document);
  }
  for (const std::string value : {"", "+7", "-7", "7x", "0x7", " 7", "18446744073709551616"}) {
    auto request = valid_request();
    set_header(request, "Bridge-Document", value);
    EXPECT_EQ(refused(request).body, "Bridge document header value must be a numeric string") << value;
  }
}

TEST(IpcRequest, AnswersThePreflightAndRefusesOtherMethods) {
  auto sent = valid_request();
  sent.request.method = "OPTIONS";
  shell::HeaderList preflight{{"Access-Control-Allow-Headers", "*"}};
  preflight.insert(preflight.end(), cors.begin(), cors.end());
  const auto answer = refused(sent, false);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.headers, preflight);
  EXPECT_EQ(answer.body, "");
  for (const char* method : {"GET", "PUT", "post", ""}) {
    sent.request.method = method;
    const auto refusal = refused(sent);
    EXPECT_EQ(refusal.status, 405) << method;
    EXPECT_EQ(refusal.body, "only POST and OPTIONS are allowed") << method;
  }
}

TEST(IpcRequest, RefusesEachFaultWithItsText) {
  using Change = std::function<void(SentRequest&)>;
  const auto header = [](std::string_view name, std::optional<std::string> value) -> Change {
    return [=](SentRequest& sent) { set_header(sent, name, value); };
  };
  const auto body = [](std::string text) -> Change {
    return [=](SentRequest& sent) { sent.body = text; };
  };
  const std::pair<Change, std::string> cases[] = {
      {header("Content-Type", "json"), "unknown content type"},
      {header("Content-Type", "application/json; charset"), "unknown content type"},
      {header("Content-Type", "text/plain"), "content type text/plain is not implemented"},
      {header("Content-Type", "multipart/form-data; boundary=x"),
       "content type multipart/form-data; boundary=x is not implemented"},
      {header("Bridge-Invoke-Key", std::nullopt), "missing Bridge-Invoke-Key header"},
      {header("Bridge-Invoke-Key", "k\x01y"), "Bridge invoke key header value must be a string"},
      {header("Origin", std::nullopt), "missing Origin header"},
      {header("Origin", "https://caf\xc3\xa9.example"), "Origin header value must be a string"},
      {header("Origin", "null"), "Origin header is not a valid URL"},
      {header("Bridge-Callback", std::nullopt), "missing Bridge-Callback header"},
      {header("Bridge-Callback", "\xd9\xa1"), "Bridge callback header value must be a string"},
      {header("Bridge-Error", std::nullopt), "missing Bridge-Error header"},
      {header("Bridge-Error", "1\x7f"), "Bridge error header value must be a string"},
      {body("{\"a\":"), json_parser_message("{\"a\":")},
  };
  for (const auto& [change, text] : cases) {
    auto sent = valid_request();
    change(sent);
    const auto refusal = refused(sent);
    EXPECT_EQ(refusal.status, 500) << text;
    EXPECT_EQ(refusal.body, text);
  }
  const auto refusal = refused(valid_request(), false);
  EXPECT_EQ(refusal.status, 500);
  EXPECT_EQ(refusal.body, "failed to acquire webview reference");
}

TEST(IpcRequest, ReportsTheFirstFaultInParsingOrder) {
  const struct {
    std::string_view name;
    std::optional<std::string> bad;
    std::string_view text;
  } faults[] = {
      {"Content-Type", "?", "unknown content type"},
      {"Bridge-Invoke-Key", std::nullopt, "missing Bridge-Invoke-Key header"},
      {"Origin", "::", "Origin header is not a valid URL"},
      {"Bridge-Callback", "x", "Bridge callback header value must be a numeric string"},
      {"Bridge-Error", std::nullopt, "missing Bridge-Error header"},
  };
  const auto valid = valid_request();
  auto sent = valid;
  sent.body = "{";
  for (const auto& fault : faults) set_header(sent, fault.name, fault.bad);
  for (const auto& fault : faults) {
    EXPECT_EQ(refused(sent).body, fault.text);
    const auto good =
        std::ranges::find_if(valid.request.headers, [&](const auto& header) { return header.first == fault.name; });
    set_header(sent, fault.name, good->second);
  }
  EXPECT_EQ(refused(sent).body, json_parser_message("{"));

  // A type this transport cannot read is the body's fault: every header fault comes first.
  auto unreadable = valid;
  set_header(unreadable, "Content-Type", "text/plain");
  set_header(unreadable, "Origin", std::nullopt);
  EXPECT_EQ(refused(unreadable).body, "missing Origin header");
}

TEST(IpcRequest, ReadsCallbackIdsAsUnsignedDecimals) {
  const std::pair<std::string, std::optional<std::uint32_t>> cases[] = {
      {"0", 0},           {"+7", 7},           {"007", 7},   {"4294967295", 4294967295u},
      {"-1", std::nullopt}, {"1.5", std::nullopt}, {"4294967296", std::nullopt}, {"", std::nullopt},
      {"+", std::nullopt},  {"++7", std::nullopt}, {" 7", std::nullopt},        {"0x7", std::nullopt},
  };
  for (const auto& [text, id] : cases) {
    for (const std::string_view name : {"Bridge-Callback", "Bridge-Error"}) {
      auto sent = valid_request();
      set_header(sent, name, text);
      auto parsed = testing::parse_ipc(sent);
      if (id) {
        ASSERT_TRUE(std::holds_alternative<InvokeRequest>(parsed)) << name << " " << text;
        const auto& invoke = std::get<InvokeRequest>(parsed);
        EXPECT_EQ(name == "Bridge-Callback" ? invoke.callback : invoke.error, *id);
      } else {
        const std::string which = name == "Bridge-Callback" ? "callback" : "error";
        EXPECT_EQ(refused(sent).body, "Bridge " + which + " header value must be a numeric string") << text;
      }
    }
  }
}

TEST(IpcRequest, ReadsTheBodyByContentType) {
  const struct {
    std::optional<std::string> content_type;
    std::string body;
    InvokeBody expected;
  } cases[] = {
      {std::nullopt, "", RawBody{""}},
      {std::nullopt, std::string("\x00\xff", 2), RawBody{std::string("\x00\xff", 2)}},
      {"application/octet-stream", "{}", RawBody{"{}"}},
      {"caf\xc3\xa9/json", "{}", RawBody{"{}"}},
      {"application/json", "", Json::object()},
      {"Application/JSON; charset=utf-8", "[1,\"x\"]", Json::array({1, "x"})},
      {"application/json ; q=\"a;b\"", "null", Json()},
  };
  for (const auto& [content_type, body, expected] : cases) {
    auto sent = valid_request();
    set_header(sent, "Content-Type", content_type);
    sent.body = body;
    const auto invoke = accepted(sent);
    ASSERT_TRUE(invoke) << content_type.value_or("(none)");
    EXPECT_EQ(invoke->body, expected) << content_type.value_or("(none)");
  }
}

TEST(IpcRequest, MatchesHeaderNamesWithoutRegardToCase) {
  auto sent = valid_request();
  for (auto& [name, value] : sent.request.headers) std::ranges::transform(name, name.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
  const auto invoke = accepted(sent);
  ASSERT_TRUE(invoke);
  EXPECT_EQ(invoke->callback, 12u);
  EXPECT_EQ(invoke->invoke_key, "0123456789abcdefghij");
}

TEST(IpcRequest, DecodesTheCommandNameFromThePath) {
  const std::pair<std::string, std::string> cases[] = {
      {"ipc://localhost/plugin%3Aa%7Cb", "plugin:a|b"},
      {"ipc://localhost/a%2Fb%3Fc%23d%25e%20f", "a/b?c#d%e f"},
      {"ipc://localhost/a/b?query#fragment", "a/b"},
      {"ipc://localhost/caf%C3%A9", "caf\xc3\xa9"},
      {"ipc://localhost/bad%FFname", "bad\xef\xbf\xbdname"},
      {"ipc://localhost/cut%E2%82", "cut\xef\xbf\xbd"},
      {"ipc://localhost/%zz", "%zz"},
      {"ipc://localhost/", ""},
      {"ipc://localhost", ""},
  };
  for (const auto& [url, name] : cases) {
    auto sent = valid_request();
    sent.request.url = url;
    const auto invoke = accepted(sent);
    ASSERT_TRUE(invoke) << url;
    EXPECT_EQ(invoke->cmd, name) << url;
  }
}

TEST(IpcRequest, LetsEveryOriginReadEveryAnswer) {
  auto get = valid_request();
  get.request.method = "GET";
  auto bad_key = valid_request();
  set_header(bad_key, "Bridge-Invoke-Key", std::nullopt);
  auto unreadable = valid_request();
  set_header(unreadable, "Content-Type", "text/plain");
  for (const auto& answer : {refused(get), refused(valid_request(), false), refused(bad_key), refused(unreadable),
                             ipc_body_too_large()}) {
    EXPECT_EQ(answer.headers, (shell::HeaderList{{"Content-Type", "text/plain"}, cors[0], cors[1]})) << answer.body;
  }
}

TEST(IpcRequest, RefusesABodyPastTheLimitWithItsText) {
  const auto refusal = ipc_body_too_large();
  EXPECT_EQ(refusal.status, 413);
  EXPECT_EQ(refusal.body, "request body exceeds the 64 MiB limit");
  EXPECT_EQ(ipc_body_limit, std::size_t{64} * 1024 * 1024);
}

TEST(IpcAnswer, LabelsEachKindOfResponse) {
  const std::pair<InvokeResponse, shell::HeaderList> cases[] = {
      {InvokeResponse::ok(Json{{"a", 1}}), {{"Content-Type", "application/json"}, {"Bridge-Response", "ok"}}},
      {InvokeResponse::ok_raw("\x01\x02"), {{"Content-Type", "application/octet-stream"}, {"Bridge-Response", "ok"}}},
      {InvokeResponse::error("nope"), {{"Content-Type", "application/json"}, {"Bridge-Response", "error"}}},
  };
  for (const auto& [response, headers] : cases) {
    const auto answer = ipc_answer(response);
    auto expected = headers;
    expected.insert(expected.end(), cors.begin(), cors.end());
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.headers, expected);
    EXPECT_EQ(answer.body, response.payload);
  }
}

}  // namespace
}  // namespace questry::bridge
