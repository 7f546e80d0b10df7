#pragma once
// The task dialog that tells the user the WebView2 runtime is missing, with a link to it.
#include <string_view>

namespace questry::shell::win32 {

inline constexpr std::wstring_view runtime_download_page = L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// The dialog's content, in the task dialog's markup.
std::wstring missing_engine_content();
// Shows the dialog and waits until it is dismissed; a dialog that cannot be shown is no error.
void run_missing_engine_dialog();

}  // namespace questry::shell::win32
