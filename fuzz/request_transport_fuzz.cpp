// The request transport: an HTTP-like input ("METHOD URL", header lines "Name: value", an
// empty line, the body) becomes the ProtocolRequest a page's POST to the ipc scheme makes.
#include <string>
#include <variant>

#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/request_transport.hpp"
#include "bridge/ipc/u32_decimal.hpp"
#include "config/url.hpp"
#include "fuzz_support.hpp"

namespace questry::fuzz {
namespace {

shell::ProtocolRequest read_request(std::string_view text) {
  shell::ProtocolRequest request;
  auto [request_line, rest] = split_once(text, '\n');
  const auto [method, url] = split_once(request_line, ' ');
  request.method = method;
  request.url = url;
  while (!rest.empty()) {
    auto [line, after] = split_once(rest, '\n');
    rest = after;
    if (line.empty()) break;
    const auto [name, value] = split_once(line, ':');
    request.headers.emplace_back(name, value.starts_with(' ') ? value.substr(1) : value);
  }
  request.body = rest;
  return request;
}

void check_accepted(const shell::ProtocolRequest& sent, const bridge::InvokeRequest& invoke) {
  require(sent.method == "POST", "only a POST becomes an invoke");
  require(invoke.headers == sent.headers, "the invoke carries the request's headers unchanged");
  const auto key = bridge::find_header(sent.headers, "Bridge-Invoke-Key");
  require(key && *key == invoke.invoke_key && bridge::is_visible_ascii(*key), "the invoke key is the header's text");
  const auto origin = bridge::find_header(sent.headers, "Origin");
  require(origin && *origin == invoke.url && config::Url::parse(invoke.url), "the caller is a parsable Origin header");
  const auto callback = bridge::find_header(sent.headers, "Bridge-Callback");
  require(callback && bridge::parse_u32_decimal(*callback) == invoke.callback, "the callback id is the header's number");
  const auto error = bridge::find_header(sent.headers, "Bridge-Error");
  require(error && bridge::parse_u32_decimal(*error) == invoke.error, "the error id is the header's number");
  if (const auto* raw = std::get_if<bridge::RawBody>(&invoke.body)) {
    require(raw->bytes == sent.body, "a byte body is passed on unchanged");
  } else {
    require(!sent.body.empty() || std::get<bridge::Json>(invoke.body) == bridge::Json::object(),
            "an empty JSON body is the empty object");
  }
  // The command name is put into answers and script text; it must be valid UTF-8.
  require(is_utf8(invoke.cmd), "the command name is UTF-8");
}

void check_refused(const shell::ProtocolRequest& sent, const shell::ProtocolResponse& answer) {
  const bool readable_by_any_origin = bridge::find_header(answer.headers, "Access-Control-Allow-Origin") == "*";
  require(readable_by_any_origin, "every answer is readable by the page");
  if (sent.method == "OPTIONS") {
    require(answer.status == 200 && answer.body.empty(), "the preflight is answered empty");
  } else if (sent.method != "POST") {
    require(answer.status == 405 && answer.body == "only POST and OPTIONS are allowed", "other methods are refused");
  } else {
    require(answer.status == 500 && !answer.body.empty(), "a refused POST says why");
  }
}

}  // namespace
}  // namespace questry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  const shell::ProtocolRequest sent = fuzz::read_request(fuzz::as_text(data, size));

  auto parsed = bridge::parse_ipc_request(sent, true);
  if (auto* invoke = std::get_if<bridge::InvokeRequest>(&parsed)) {
    fuzz::check_accepted(sent, *invoke);
  } else {
    fuzz::check_refused(sent, std::get<shell::ProtocolResponse>(parsed));
  }

  if (sent.method == "POST") {
    const auto gone = bridge::parse_ipc_request(sent, false);
    const auto* answer = std::get_if<shell::ProtocolResponse>(&gone);
    fuzz::require(answer && answer->status == 500 && answer->body == "failed to acquire webview reference",
                  "nothing reaches a web view that is gone");
  }
  return 0;
}
