#include "shell/win32/webview2_loader.hpp"

#include <objbase.h>

#include <cstdio>

#include "os/windows/wide_text.hpp"
#include "shell/win32/webview2/webview2_interfaces.hpp"

namespace questry::shell::win32 {

Result<WebView2Loader> WebView2Loader::load(const std::filesystem::path& folder) {
  const auto path = folder / loader_file_name;
  // Only that file: never one found on the search path.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    return fail(os::windows::to_utf8(loader_file_name) + " was not found beside the program (" +
                os::windows::to_utf8(path.wstring()) + "), so the WebView2 runtime cannot be used");
  }
  return WebView2Loader(module);
}

WebView2Loader::~WebView2Loader() {
  if (module_) FreeLibrary(module_);
}

Result<std::string> WebView2Loader::available_version() const {
  const auto get_version = reinterpret_cast<GetAvailableCoreWebView2BrowserVersionStringFunction>(
      reinterpret_cast<void*>(function("GetAvailableCoreWebView2BrowserVersionString")));
  if (!get_version) return fail("the WebView2 loader has no version query");
  LPWSTR version = nullptr;
  const HRESULT result = get_version(nullptr, &version);
  if (FAILED(result) || !version) {
    if (version) CoTaskMemFree(version);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return fail(std::string("no WebView2 runtime found (") + code + ")");
  }
  std::string text = os::windows::to_utf8(version);
  CoTaskMemFree(version);
  return text;
}

}  // namespace questry::shell::win32
