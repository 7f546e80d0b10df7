// The request transport: an HTTP-like input ("METHOD URL", header lines "Name: value", an
// empty line, the body) becomes the ProtocolRequest a page's POST to the ipc scheme makes, and
// the body it carries.
#include <string>
#include <variant>

#include "base/url.hpp"
#include "bridge/ipc/headers.hpp"
#include "bridge/ipc/request_transport.hpp"
#include "bridge/ipc/u32_decimal.hpp"
#include "fuzz_support.hpp"
#include "support/body_feed.hpp"
#include "support/ipc_steps.hpp"

namespace questry::fuzz {
namespace {

using testing::SentRequest;

// Refuses no input: a missing piece becomes empty text, and the transport has to cope with it.
// "POST u\nA: b\n\n{}" gives method "POST", URL "u", one header "A" with value "b", and the body
// "{}".
SentRequest read_request(std::string_view text) {
  SentRequest sent;
  auto& request = sent.request;
  auto [request_line, rest] = split_once(text, '\n');
  const auto [method, url] = split_once(request_line, ' ');
  request.method = method;
  request.url = url;
  while (!rest.empty()) {
    auto [line, after] = split_once(rest, '\n');
    rest = after;
    // `rest` has already moved past the empty line, so stopping here leaves exactly the body in
    // it. If no empty line comes, the loop uses up the text and the body is empty.
    if (line.empty()) break;
    const auto [name, value] = split_once(line, ':');
    // Drops a single space after the colon and keeps further ones. A line without a colon becomes
    // a header with an empty value, and repeated names stay separate entries in the order written.
    request.headers.emplace_back(name, value.starts_with(' ') ? value.substr(1) : value);
  }
  sent.body = rest;
  return sent;
}

// A body is read whole up to its limit and refused just past it, never held past the limit.
void check_collected(std::string_view body, std::size_t chunk) {
  // Covers an exactly full body, one about twice too long, and the real limit. With 10 bytes,
  // limit 10 reads everything and limit 5 refuses after 6 bytes. An empty body makes the first two
  // limits 0 and is still read whole.
  for (const std::size_t limit : {body.size(), body.size() / 2, bridge::ipc_body_limit}) {
    const auto fed = testing::feed_body(body, limit, chunk);
    // The one byte past the limit is what tells a body that just fits from one that is too long.
    require(fed.most_held <= limit && fed.furthest_room <= limit + 1, "nothing is read past the limit but one byte");
    if (body.size() <= limit) {
      require(fed.read == shell::BodyRead(std::string(body)), "a body within the limit is read whole");
    } else {
      require(std::holds_alternative<shell::BodyTooLarge>(fed.read) && fed.consumed == limit + 1,
              "a body past the limit is refused one byte past it");
    }
  }
}

// Ties the fields of the invoke back to the request they came from. Each header lookup is tested
// before it is dereferenced, so a missing header breaks the invariant instead of being read.
void check_accepted(const SentRequest& sent, const bridge::InvokeRequest& invoke) {
  const auto& headers = sent.request.headers;
  require(sent.request.method == "POST", "only a POST becomes an invoke");
  require(invoke.headers == headers, "the invoke carries the request's headers unchanged");
  const auto key = bridge::find_header(headers, "Bridge-Invoke-Key");
  require(key && *key == invoke.invoke_key && bridge::is_visible_ascii(*key), "the invoke key is the header's text");
  const auto origin = bridge::find_header(headers, "Origin");
  require(origin && *origin == invoke.url && Url::parse(invoke.url), "the caller is a parsable Origin header");
  const auto callback = bridge::find_header(headers, "Bridge-Callback");
  // The header is parsed again here, so an id that was cut short or wrapped on the way would
  // differ from the number in the text.
  require(callback && bridge::parse_u32_decimal(*callback) == invoke.callback, "the callback id is the header's number");
  const auto error = bridge::find_header(headers, "Bridge-Error");
  require(error && bridge::parse_u32_decimal(*error) == invoke.error, "the error id is the header's number");
  if (const auto* raw = std::get_if<bridge::RawBody>(&invoke.body)) {
    require(raw->bytes == sent.body, "a byte body is passed on unchanged");
  } else {
    // Only the empty body has a fixed JSON result to compare with; for other JSON bodies nothing
    // is required here.
    require(!sent.body.empty() || std::get<bridge::Json>(invoke.body) == bridge::Json::object(),
            "an empty JSON body is the empty object");
  }
  // The command name is put into answers and script text; it must be valid UTF-8.
  require(is_utf8(invoke.cmd), "the command name is UTF-8");
}

// Checks every answer given in place of an invoke. That includes the OPTIONS preflight, which is a
// success with status 200 and not a refusal.
void check_refused(const shell::ProtocolRequest& sent, const shell::ProtocolResponse& answer) {
  // A missing header compares unequal to "*", so it fails the check below as well.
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
  const fuzz::SentRequest sent = fuzz::read_request(fuzz::as_text(data, size));

  // The flag says whether the web view still exists; the second parse below passes false.
  auto parsed = testing::parse_ipc(sent, true);
  if (auto* invoke = std::get_if<bridge::InvokeRequest>(&parsed)) {
    fuzz::check_accepted(sent, *invoke);
  } else {
    fuzz::check_refused(sent.request, std::get<shell::ProtocolResponse>(parsed));
  }

  // Any POST must get this one answer, even with missing or malformed headers, so a lost web view
  // has to be noticed before a header fault is reported.
  if (sent.request.method == "POST") {
    const auto gone = testing::parse_ipc(sent, false);
    const auto* answer = std::get_if<shell::ProtocolResponse>(&gone);
    fuzz::require(answer && answer->status == 500 && answer->body == "failed to acquire webview reference",
                  "nothing reaches a web view that is gone");
  }
  // The chunk size varies with the input, so bodies are split in every way over a run.
  fuzz::check_collected(sent.body, 1 + size % 7);
  return 0;
}
