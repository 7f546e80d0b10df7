#pragma once
#include <string_view>

namespace questry::assets {

// The origin under which the executable's own assets are served to web views: a custom
// scheme, because this platform's engine hands custom-scheme requests to the host.
inline constexpr std::string_view app_local_origin = "questry://localhost";

}  // namespace questry::assets
