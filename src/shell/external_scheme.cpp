#include "shell/external_scheme.hpp"

#include <algorithm>
#include <array>

#include "base/url.hpp"
#include "shell/site_name.hpp"

namespace questry::shell {
namespace {

// What the engine deals with itself. It keeps file: from remote pages on its own, and the desktop
// must never get it; javascript: never reaches a navigation decision, but if it did, the engine
// is where it belongs.
constexpr std::array<std::string_view, 7> engine_schemes = {"http", "https", "about", "data",
                                                            "blob", "javascript", "file"};

bool listed(const std::vector<std::string>& list, std::string_view scheme) {
  return std::find(list.begin(), list.end(), scheme) != list.end();
}

}  // namespace

std::string scheme_of(std::string_view url) {
  const auto parsed = Url::parse(url);
  return parsed ? parsed->scheme : std::string();
}

SchemeRoute route_navigation(std::string_view url, const SchemeRules& rules) {
  const std::string scheme = scheme_of(url);
  if (scheme.empty()) return SchemeRoute::Engine;
  if (std::find(engine_schemes.begin(), engine_schemes.end(), scheme) != engine_schemes.end() ||
      listed(rules.app_schemes, scheme)) {
    return SchemeRoute::Engine;
  }
  if (listed(rules.file_schemes, scheme)) return SchemeRoute::Refused;
  return SchemeRoute::AskToOpen;
}

std::string open_outside_question(std::string_view scheme, std::string_view page_url) {
  const auto site = site_name(page_url);
  return (site ? *site : std::string("This page")) + " wants to open a \u201C" + std::string(scheme) +
         ":\u201D link in another application. Open it?";
}

std::string no_handler_notice(std::string_view scheme) {
  return "No application on this computer opens \u201C" + std::string(scheme) + ":\u201D links.";
}

}  // namespace questry::shell
