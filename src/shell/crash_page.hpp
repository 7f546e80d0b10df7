#pragma once
// The page a web view shows once it has stopped reloading a page that keeps crashing its
// content process: what happened, in the window's dark look, and a Retry link.
#include <string>
#include <string_view>

namespace questry::shell {

// The page, with Retry leading to `retry_url` (escaped for the attribute it goes into).
std::string crash_page(std::string_view retry_url);

}  // namespace questry::shell
