#pragma once
// How the program names a site to the user in its own texts.
#include <optional>
#include <string>
#include <string_view>

namespace questry::shell {

// "host" or "host:port" of `url`; none for an address without a host.
std::optional<std::string> site_name(std::string_view url);

}  // namespace questry::shell
