#pragma once
// How the program reaches the WebView2 engine. Its own loader finds the installed runtime the
// way the vendor documents (see webview2/runtime_search.hpp) and starts the runtime's engine
// DLL itself; a WebView2Loader.dll the user placed beside the program is used instead, with
// the vendor's own rules. Either stays loaded for the life of the process: environments are
// created asynchronously, and the engine keeps running code from it.
#include <windows.h>

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "shell/win32/webview2/webview2_interfaces.hpp"

namespace questry::shell::win32 {

inline constexpr const wchar_t* loader_file_name = L"WebView2Loader.dll";

struct LoaderFailure {
  // No usable runtime at all, which the user fixes by installing one; otherwise one is there
  // but cannot be started, which installing again may repair.
  bool runtime_missing = true;
  std::string message;
};

class WebView2Loader {
 public:
  static std::expected<WebView2Loader, LoaderFailure> load(const std::filesystem::path& executable_folder);

  // The version of the runtime that environments start ("143.0.3650.58", with " beta" and the
  // like for other channels), or why there is none; the failure names the loader's HRESULT.
  Result<std::string> available_version() const;
  // Starts creating an environment; `handler` hears when it is ready.
  HRESULT create_environment(PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const;

 private:
  struct EngineDll {
    FARPROC entry;  // the engine's environment entry, found once at load
    std::wstring version_text;
    bool fixed_version = false;
  };
  WebView2Loader(HMODULE module, std::optional<EngineDll> engine) : module_(module), engine_(std::move(engine)) {}

  HMODULE module_;
  // Set when the program's own loader found the engine; empty for the vendor's loader.
  std::optional<EngineDll> engine_;
};

}  // namespace questry::shell::win32
