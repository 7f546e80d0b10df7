/*
 * Splits an absolute URL into its parts and puts them back together. Parsing cuts off the scheme
 * at the first colon, then the fragment, the query and the authority, and what remains is the
 * path. The order matters, since each cut narrows the text that the next search sees. Nothing is
 * percent-decoded, and user information is dropped, so the text form can differ from the input.
 */
#include "base/url.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace questry {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool valid_scheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::ranges::all_of(scheme, [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

bool has_forbidden_character(std::string_view text) {
  return std::ranges::any_of(text, [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

}  // namespace

Result<Url> Url::parse(std::string_view text) {
  if (has_forbidden_character(text)) return fail("invalid URL: contains white space or control characters");
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon))) {
    return fail("invalid URL: relative URL without a base");
  }
  Url url;
  url.scheme = lower(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  // The fragment goes first, because a "?" after "#" belongs to it: "a:b#c?d" has the fragment
  // "c?d" and no query.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    url.has_authority = true;
    rest.remove_prefix(2);
    // Query and fragment are already cut off, so only "/" can end the authority.
    const auto authority_end = rest.find('/');
    std::string_view authority = rest.substr(0, authority_end);
    rest = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    const auto bracket = authority.rfind(']');
    const auto port_colon = authority.rfind(':');
    // A colon inside brackets belongs to an IPv6 address: "[::1]" has no port, "[::1]:80" has port
    // 80.
    if (port_colon != std::string_view::npos && (bracket == std::string_view::npos || port_colon > bracket)) {
      const std::string_view port_text = authority.substr(port_colon + 1);
      authority = authority.substr(0, port_colon);
      if (!port_text.empty()) {
        std::uint16_t port = 0;
        const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
        // Parsing stops at the first non-digit, so the end check rejects "80x"; 65536 does not fit
        // the type and sets the error.
        if (error != std::errc{} || end != port_text.data() + port_text.size()) return fail("invalid URL: invalid port number");
        url.port = port;
      }
    }
    if (authority.empty() && (url.scheme == "http" || url.scheme == "https")) return fail("invalid URL: empty host");
    url.host = lower(authority);
    if ((url.scheme == "http" || url.scheme == "https") && rest.empty()) rest = "/";
  }
  url.path = std::string(rest);
  return url;
}

std::string Url::to_string() const {
  std::string out = scheme + ":";
  if (has_authority) {
    out += "//" + host;
    if (port) out += ":" + std::to_string(*port);
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (host.empty()) return "null";
  std::string out = scheme + "://" + host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

}  // namespace questry
