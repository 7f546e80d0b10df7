#pragma once
// The vendor's WebView2 loader, WebView2Loader.dll, loaded at run time from beside the
// executable: it finds the installed runtime and starts the engine.
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/result.hpp"

namespace questry::shell::win32 {

inline constexpr const wchar_t* loader_file_name = L"WebView2Loader.dll";

class WebView2Loader {
 public:
  // Loads the loader from `folder`; fails, naming the file, when it is not there.
  static Result<WebView2Loader> load(const std::filesystem::path& folder);
  WebView2Loader(WebView2Loader&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
  WebView2Loader& operator=(WebView2Loader&&) = delete;
  ~WebView2Loader();

  // The version of the runtime the loader finds by its own rules, or why it finds none.
  Result<std::string> available_version() const;
  // An export of the loader, or null.
  FARPROC function(const char* name) const { return GetProcAddress(module_, name); }

 private:
  explicit WebView2Loader(HMODULE module) : module_(module) {}
  HMODULE module_;
};

}  // namespace questry::shell::win32
