#include "os/user_language.hpp"

namespace questry::os {

std::optional<std::string> user_interface_language(const EnvironmentReader& environment) {
  std::optional<std::string> locale;
  if (auto languages = environment("LANGUAGE"); languages && !languages->empty()) {
    locale = languages->substr(0, languages->find(':'));
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (locale && !locale->empty()) break;
    locale = environment(name);
  }
  if (!locale || locale->empty()) return std::nullopt;
  // "de_AT.UTF-8@euro" names the language "de-AT".
  std::string name = locale->substr(0, locale->find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  if (name.size() > 32) name.resize(32);
  return name;
}

}  // namespace questry::os
