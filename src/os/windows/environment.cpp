#include "os/environment.hpp"

#include <windows.h>

#include "os/windows/wide_text.hpp"

namespace questry::os {

std::optional<std::string> environment_variable(std::string_view name) {
  const std::wstring wide_name = windows::to_wide(name);
  std::wstring value(64, L'\0');
  while (true) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small: the length asked for counts the terminating zero.
    if (length >= value.size()) {
      value.resize(length);
      continue;
    }
    value.resize(length);
    return windows::to_utf8(value);
  }
}

}  // namespace questry::os
