#pragma once
#include <string>
#include <string_view>

namespace questry::assets {

// The origin a web view's requests carry, from its page URL: "null" for data: pages (and
// unparsable URLs), "<scheme>://localhost" for custom schemes, else scheme://host[:port].
std::string webview_origin(std::string_view page_url);

}  // namespace questry::assets
