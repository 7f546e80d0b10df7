#include "shell/win32/webview2/webview2_errors.hpp"

#include <cstdio>

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {

std::string webview2_error(HRESULT result, std::string_view what) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 static_cast<DWORD>(result), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string description = text ? os::windows::to_utf8(text) : "";
  if (text) LocalFree(text);
  while (!description.empty() && (description.back() == '\n' || description.back() == '\r' || description.back() == ' ')) {
    description.pop_back();
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return "WebView2 error: " + std::string(what) + ": " + (description.empty() ? std::string(code) : description + " (" + code + ")");
}

}  // namespace questry::shell::win32
