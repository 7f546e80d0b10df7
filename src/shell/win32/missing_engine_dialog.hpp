#pragma once
// The task dialogs that tell the user the WebView2 runtime is missing, or there but cannot be
// started, with a link to it.
#include <string>
#include <string_view>

namespace questry::shell::win32 {

inline constexpr std::wstring_view runtime_download_page = L"https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

// The dialog's content, in the task dialog's markup.
std::wstring missing_engine_content();
// Shows the dialog and waits until it is dismissed; a dialog that cannot be shown is no error.
void run_missing_engine_dialog();

// For a runtime that is there but cannot be started, saying why (`problem`, UTF-8).
std::wstring broken_engine_content(const std::string& problem);
void run_broken_engine_dialog(const std::string& problem);

}  // namespace questry::shell::win32
