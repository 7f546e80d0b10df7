// The message transport: the JSON text a page posts when its requests fail.
#include <string>

#include <algorithm>

#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/json_text.hpp"
#include "bridge/ipc/message_transport.hpp"
#include "fuzz_support.hpp"

namespace questry::fuzz {
namespace {

constexpr std::string_view page_url = "http://127.0.0.1:8000/dashboard";

// The object form of an accepted message, as the page would have posted it.
std::string write_message(const bridge::PostedMessage& message) {
  const auto& request = message.request;
  bridge::Json headers = bridge::Json::object();
  for (const auto& [name, value] : request.headers) headers[name] = value;
  const bridge::Json object{{"cmd", request.cmd},
                            {"callback", request.callback},
                            {"error", request.error},
                            {"payload", std::get<bridge::Json>(request.body)},
                            {"options", {{"headers", headers}, {"customProtocolIpcBlocked", message.custom_protocol_ipc_blocked}}},
                            {"__BRIDGE_INVOKE_KEY__", request.invoke_key}};
  return object.dump();
}

bool same_message(const bridge::PostedMessage& left, const bridge::PostedMessage& right) {
  const auto& a = left.request;
  const auto& b = right.request;
  return a.cmd == b.cmd && a.callback == b.callback && a.error == b.error && a.body == b.body &&
         a.headers == b.headers && a.invoke_key == b.invoke_key && a.url == b.url &&
         left.custom_protocol_ipc_blocked == right.custom_protocol_ipc_blocked;
}

// Nesting of a value the reader accepted; bounded, so this recursion is too.
std::size_t depth_of(const bridge::Json& value) {
  std::size_t deepest = 0;
  if (value.is_structured()) {
    for (const auto& element : value) deepest = std::max(deepest, depth_of(element));
    ++deepest;
  }
  return deepest;
}

void check_accepted(const bridge::PostedMessage& message) {
  require(message.request.url == page_url, "the caller is the posting document");
  require(std::holds_alternative<bridge::Json>(message.request.body), "a posted payload is JSON");
  // The payload sits one level inside the message, which the reader bounded as a whole.
  require(depth_of(std::get<bridge::Json>(message.request.body)) < bridge::json_depth_limit,
          "nothing nested past the limit is accepted");
  for (const auto& [name, value] : message.request.headers) {
    require(bridge::is_token(name) && bridge::is_header_value(value), "no header can split the request");
  }
  const auto again = bridge::parse_posted_message(write_message(message), page_url);
  require(again && same_message(*again, message), "an accepted message reads back the same when written again");
}

void check_refused(const Error& error) {
  require(!error.message.empty(), "a refusal says why");
  // The refusal reaches the page as script text; it must stay one string argument.
  const std::string script = bridge::console_error_script(error.message);
  constexpr std::string_view open = "console.error(";
  require(script.starts_with(open) && script.ends_with(')'), "the console call is well formed");
  const auto argument = script.substr(open.size(), script.size() - open.size() - 1);
  const auto parsed = bridge::Json::parse(argument, nullptr, false);
  require(parsed.is_string() && parsed.get<std::string>().starts_with("JSON error: "), "the console call has one string argument");
}

}  // namespace
}  // namespace questry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  const auto message = bridge::parse_posted_message(fuzz::as_text(data, size), fuzz::page_url);
  if (message) {
    fuzz::check_accepted(*message);
  } else {
    fuzz::check_refused(message.error());
  }
  return 0;
}
