#pragma once
// Texts the engine hands over, allocated with CoTaskMemAlloc for the caller to free.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {

// As UTF-8 ("" for none); frees the engine's copy.
inline std::string take_engine_text(LPWSTR text) {
  std::string copy = text ? os::windows::to_utf8(text) : "";
  CoTaskMemFree(text);
  return copy;
}

}  // namespace questry::shell::win32
