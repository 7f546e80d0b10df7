#pragma once
// A small absolute-URL parser: enough to classify start URLs, origins and
// custom-protocol addresses. It accepts "scheme:[//[userinfo@]host[:port]]path[?query][#fragment]".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace questry {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string host;    // lower case; empty when the URL has no authority
  std::optional<std::uint16_t> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
  bool has_authority = false;

  static Result<Url> parse(std::string_view text);

  // The normalized text form: scheme, "//host[:port]" when present, path, query, fragment.
  std::string to_string() const;
  // "scheme://host[:port]", or "null" for a URL without a host.
  std::string origin() const;

  bool operator==(const Url&) const = default;
};

}  // namespace questry
