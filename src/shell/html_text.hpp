#pragma once
// Text put into the program's own built-in pages.
#include <string>
#include <string_view>

namespace questry::shell {

// `text` escaped for HTML: safe as element content and inside a quoted attribute.
std::string html_escaped(std::string_view text);

}  // namespace questry::shell
