/*
 * Derives a request origin from the page URL's scheme, ruling out a failed parse before reading
 * the parsed fields.
 */
#include "assets/webview_origin.hpp"

#include "base/url.hpp"

namespace questry::assets {

std::string webview_origin(std::string_view page_url) {
  const auto url = Url::parse(page_url);
  if (!url || url->scheme == "data") return "null";
  if (url->scheme != "http" && url->scheme != "https") return url->scheme + "://localhost";
  return url->origin();
}

}  // namespace questry::assets
