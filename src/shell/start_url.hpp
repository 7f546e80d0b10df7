#pragma once
#include <string>
#include <string_view>

#include "shell/platform/platform_forms.hpp"
#include "config/window_settings.hpp"

namespace questry::shell {

// The address a web view first navigates to: external URLs unchanged, app-local paths under
// the app-local origin, custom-protocol URLs under the protocol's origin, in the form the
// platform's engine routes to the host.
std::string resolve_start_url(const config::StartUrl& start, const shell::PlatformForms& forms);

}  // namespace questry::shell
