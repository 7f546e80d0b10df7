#pragma once
// The program's own notice page, in the window's dark look: what happened, where, and a Retry
// link.
#include <string>
#include <string_view>

namespace questry::shell {

struct Notice {
  std::string_view heading;
  std::string_view explanation;
  // Each left out of the page when empty.
  std::string_view address;
  std::string_view detail;
  std::string_view retry_url;
};

// Every part escaped for where it goes: no text can bring markup or a slot of its own in.
std::string notice_page(const Notice& notice);

}  // namespace questry::shell
