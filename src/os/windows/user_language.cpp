#include "os/user_language.hpp"

#include <windows.h>

#include "os/windows/wide_text.hpp"

namespace questry::os {

// The language the user chose for Windows' own interface, as a locale name ("de-AT").
std::optional<std::string> user_interface_language(const EnvironmentReader&) {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) == 0) {
    return std::nullopt;
  }
  auto language = windows::to_utf8(name);
  if (language.empty()) return std::nullopt;
  return language;
}

}  // namespace questry::os
