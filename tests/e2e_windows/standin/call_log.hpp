#pragma once
// Every call the host makes into the stand-in, one line each: "<Interface>.<Method> <arguments>".
// Kept in memory for the control connection, and appended to the file QUESTRY_STANDIN_LOG names,
// flushed at once so a test reads each line as soon as the call returns.
#include <windows.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include "shell/win32/webview2/webview2_interfaces.hpp"

namespace standin {

void record_line(std::string line);
std::vector<std::string> recorded_calls();

// How the log shows an argument.
std::string string_text(LPCWSTR value);  // JSON-quoted UTF-8, or null
std::string string_text(const std::wstring& value);
std::string flag_text(BOOL value);  // 0 or 1
std::string colour_text(COREWEBVIEW2_COLOR value);  // #RRGGBBAA
std::string rect_text(RECT value);  // left,top,right,bottom
std::string window_text(HWND window);  // the handle's number, or null
template <class Number>
std::string number_text(Number value) {
  if constexpr (std::is_enum_v<Number>) {
    return std::to_string(static_cast<std::underlying_type_t<Number>>(value));
  } else {
    return std::to_string(value);
  }
}
std::string number_text(double value);

template <class... Arguments>
void record(std::string_view call, const Arguments&... arguments) {
  std::string line(call);
  ((line += ' ', line += arguments), ...);
  record_line(std::move(line));
}

// For every method the stand-in does not carry out: the call is recorded as such.
HRESULT not_implemented(std::string_view call);

}  // namespace standin
