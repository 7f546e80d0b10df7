#pragma once
// What the host's environment options object says, read through every options interface it
// answers, for the call log: options={...} offered=[...].
#include <string>
#include "shell/win32/webview2/webview2_interfaces.hpp"

namespace standin {

std::string environment_options_text(ICoreWebView2EnvironmentOptions* options);

}  // namespace standin
