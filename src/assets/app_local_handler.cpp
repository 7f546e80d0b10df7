/*
 * Answers a web view's request for one of the app's own assets. A request URL is cut down to a
 * path, decoded into a store key and looked up with several fallbacks; the found key then decides
 * whether the body is treated as HTML and given a content policy. Headers are gathered along the
 * way and checked before they leave. A failure at any step travels up as a Result and becomes a
 * plain-text 500 response in answer, so callers get a response in either case.
 */
#include "assets/app_local_handler.hpp"

#include <algorithm>
#include <optional>

#include "assets/mime_sniff.hpp"
#include "assets/text_decoding.hpp"

namespace questry::assets {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view fallback_key = "index.html";
using ExtraHeader = std::optional<config::HeaderValue> config::ResponseHeaders::*;

// The configurable extra headers, in the order a response carries them.
constexpr std::pair<std::string_view, ExtraHeader> extra_headers[] = {
    {"Access-Control-Allow-Credentials", &config::ResponseHeaders::access_control_allow_credentials},
    {"Access-Control-Allow-Headers", &config::ResponseHeaders::access_control_allow_headers},
    {"Access-Control-Allow-Methods", &config::ResponseHeaders::access_control_allow_methods},
    {"Access-Control-Expose-Headers", &config::ResponseHeaders::access_control_expose_headers},
    {"Access-Control-Max-Age", &config::ResponseHeaders::access_control_max_age},
    {"Cross-Origin-Embedder-Policy", &config::ResponseHeaders::cross_origin_embedder_policy},
    {"Cross-Origin-Opener-Policy", &config::ResponseHeaders::cross_origin_opener_policy},
    {"Cross-Origin-Resource-Policy", &config::ResponseHeaders::cross_origin_resource_policy},
    {"Permission-Policy", &config::ResponseHeaders::permission_policy},
    {"Service-Worker-Allowed", &config::ResponseHeaders::service_worker_allowed},
    {"Timing-Allow-Origin", &config::ResponseHeaders::timing_allow_origin},
    {"X-Content-Type-Options", &config::ResponseHeaders::x_content_type_options},
    {"Bridge-Custom-Header", &config::ResponseHeaders::bridge_custom_header},
};

// Turns each form a configured header can take into one line of text: a list {"a", "b"} becomes
// "a, b", and a map {"a": "1", "b": "2"} becomes "a 1; b 2", sorted by key. An empty list or map
// gives an empty value, and the header is still sent.
struct HeaderText {
  std::string operator()(const std::string& text) const { return text; }
  std::string operator()(const std::vector<std::string>& items) const {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  }
  std::string operator()(const std::map<std::string, std::string>& entries) const {
    std::string text;
    for (const auto& [name, value] : entries) text += (text.empty() ? "" : "; ") + name + " " + value;
    return text;
  }
};

// Tab, visible ASCII and non-ASCII bytes; no control characters, so no header injection.
Result<void> check_header_values(const Headers& headers) {
  for (const auto& [name, value] : headers) {
    // Taking the byte as unsigned lets non-ASCII bytes, 0x80 and up, pass the comparison with
    // 0x20. A line break, as in "a\nb", is refused.
    const bool valid = std::ranges::all_of(value, [](unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7f); });
    if (!valid) return fail("invalid value for response header " + name);
  }
  return {};
}

// What follows the host, without query or fragment; empty for a URL of another origin.
std::string_view request_path(std::string_view url, std::string_view origin) {
  // Cut before the path is taken, so "/a.js?v=2" and "/a.js" lead to the same asset.
  url = url.substr(0, url.find_first_of("?#"));
  if (!url.starts_with(origin)) return {};
  url.remove_prefix(origin.size());
  // A matching prefix alone doesn't prove the same host: with an origin ending in "local", a host
  // "localx" leaves "x/a.js". The rest must be empty or start with a slash.
  return url.empty() || url.front() == '/' ? url : std::string_view{};
}

// The request path as the asset lookups and the MIME choice use it.
std::string asset_path(std::string_view path) {
  // Makes "/docs/" and "/docs" the same request. It happens before decoding, so an encoded slash
  // at the end is kept.
  if (path.ends_with('/')) path.remove_suffix(1);
  // Decoding can produce bytes that are not UTF-8, so the repair has to come after it.
  std::string decoded = repair_utf8(percent_decode(path));
  // Reached for "/", for a bare origin and for the empty path request_path returns for another
  // origin.
  if (decoded.empty()) return std::string(fallback_key);
  // Store keys have no leading slash: "/js/a.js" is looked up as "js/a.js".
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

// The key is the one that matched, which may differ from the requested path; serve needs it to
// recognise a page and to find its policy hashes.
struct FoundAsset {
  std::string key;
  std::string bytes;
};

// The path itself, as a page, as a folder's index, and finally the fallback page. Each
// candidate is built only when the ones before it missed.
Result<FoundAsset> find_asset(const AssetStore& store, const std::string& path) {
  // For "docs" the order is "docs", "docs.html", "docs/index.html", "index.html". An exact match
  // wins, and an unknown path ends at the fallback page, so the error below means that page is
  // missing too.
  const std::pair<std::string_view, std::string_view> candidates[] = {
      {path, ""}, {path, ".html"}, {path, "/index.html"}, {fallback_key, ""}};
  std::string key;
  for (const auto& [stem, suffix] : candidates) {
    key.assign(stem).append(suffix);
    if (auto bytes = store.get(key)) return FoundAsset{std::move(key), std::move(*bytes)};
  }
  return fail("asset not found: " + path);
}

}  // namespace

AppLocalHandler::AppLocalHandler(const AssetStore& store, const config::SecuritySettings& security,
                                 std::string origin, RandomSource random)
    : store_(store), security_(security), origin_(std::move(origin)), random_(std::move(random)) {}

// The error response carries the web view's origin so that the page can read the message, but none
// of the configured extra headers.
AppLocalResponse AppLocalHandler::answer(std::string_view request_url, std::string_view webview_origin) const {
  auto served = serve(request_url, webview_origin);
  if (served) return std::move(*served);
  return {500,
          {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(webview_origin)}},
          std::move(served.error().message)};
}

Result<AppLocalResponse> AppLocalHandler::serve(std::string_view request_url, std::string_view webview_origin) const {
  AppLocalResponse response{200, {}, {}};
  // One allocation for the whole list: the extras, the origin, the type and the policy.
  response.headers.reserve(std::size(extra_headers) + 3);
  if (security_.response_headers) {
    for (const auto& [name, member] : extra_headers) {
      // The star binds tighter than `.*`, so this first opens the optional settings, tested above,
      // and then picks the member. Headers without a value are left out.
      if (const auto& value = *security_.response_headers.*member) {
        response.headers.emplace_back(name, std::visit(HeaderText{}, *value));
      }
    }
  }
  response.headers.emplace_back("Access-Control-Allow-Origin", webview_origin);
  // Runs before the lookup, so a bad configured value fails the request whatever asset it asks
  // for.
  if (auto checked = check_header_values(response.headers); !checked) return std::unexpected(checked.error());

  const std::string path = asset_path(request_path(request_url, origin_));
  auto found = find_asset(store_, path);
  if (!found) return std::unexpected(found.error());
  response.body = std::move(found->bytes);
  std::optional<std::string> policy;
  // Tests the matched key, not the path: a request for "docs" answered by "docs.html" needs the
  // policy too.
  if (found->key.ends_with(".html")) {
    // The repair goes before the policy step, so that step works on the same text the page will
    // receive.
    response.body = repair_utf8(std::move(response.body));
    policy = apply_content_policy(security_, store_.policy_hashes(found->key), random_, response.body);
  }
  // Chosen after the HTML steps, from the final bytes, together with the path as requested and not
  // the key that matched.
  response.headers.emplace_back("Content-Type", choose_mime(response.body, path));
  if (policy) {
    response.headers.emplace_back("Content-Security-Policy", std::move(*policy));
    // The first check ran before the type and the policy were added, so the list is checked again
    // with them in it.
    if (auto checked = check_header_values(response.headers); !checked) return std::unexpected(checked.error());
  }
  return response;
}

}  // namespace questry::assets
