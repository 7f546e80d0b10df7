#pragma once
// How the engine's failures read: "WebView2 error: " and the system's text for the code.
#include <windows.h>

#include <string>
#include <string_view>

namespace questry::shell::win32 {

std::string webview2_error(HRESULT result, std::string_view what);

}  // namespace questry::shell::win32
