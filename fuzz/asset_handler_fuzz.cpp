// The app-local origin: any request URL against the real embedded store and the built-in
// security settings.
#include <algorithm>
#include <string>

#include "assets/app_local_handler.hpp"
#include "config/built_in.hpp"
#include "fuzz_support.hpp"

namespace questry::fuzz {
namespace {

constexpr std::string_view webview_origin = "questry://localhost";

// The built-in settings, and the same with a content policy so the nonce step runs too.
const config::SecuritySettings& security(bool with_policy) {
  static const config::SecuritySettings built_in = [] {
    auto app = config::built_in_app_config();
    require(app.has_value(), "the built-in configuration builds");
    return app->app.security;
  }();
  static const config::SecuritySettings with_content_policy = [] {
    auto settings = built_in;
    settings.content_security_policy = config::ContentSecurityPolicy{"default-src 'self'; script-src 'self'"};
    return settings;
  }();
  return with_policy ? with_content_policy : built_in;
}

// A fresh handler per answer, with nonces counted from zero, so answers compare whole.
assets::AppLocalResponse answer(std::string_view url, bool with_policy) {
  std::uint64_t counter = 0;
  const assets::AppLocalHandler handler(assets::built_in_assets(), security(with_policy), std::string(webview_origin),
                                        [&counter] { return ++counter; });
  return handler.answer(url, webview_origin);
}

bool same(const assets::AppLocalResponse& a, const assets::AppLocalResponse& b) {
  return a.status == b.status && a.headers == b.headers && a.body == b.body;
}

const std::string* header(const assets::AppLocalResponse& response, std::string_view name) {
  const auto found = std::ranges::find(response.headers, name, &std::pair<std::string, std::string>::first);
  return found == response.headers.end() ? nullptr : &found->second;
}

void check_answer(const std::string& url, bool with_policy) {
  const auto response = answer(url, with_policy);
  require(response.status == 200 || response.status == 500, "an answer is the asset or the failure");
  for (const auto& [name, value] : response.headers) {
    const bool splits = std::ranges::any_of(value, [](unsigned char c) { return c < 0x20 && c != '\t'; });
    require(!splits, "no header value can split the answer");
  }
  const auto* allowed_origin = header(response, "Access-Control-Allow-Origin");
  require(allowed_origin && *allowed_origin == webview_origin, "the web view's origin may read every answer");
  if (response.status == 200) require(header(response, "Content-Type") != nullptr, "every asset has a type");

  // The lookup reads only the path: a query or a fragment changes nothing.
  if (url.find_first_of("?#") == std::string::npos) {
    require(same(answer(url + "?fuzz=1", with_policy), response), "a query does not change the answer");
    require(same(answer(url + "#top", with_policy), response), "a fragment does not change the answer");
  }
}

}  // namespace
}  // namespace questry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url(questry::fuzz::as_text(data, size));
  questry::fuzz::check_answer(url, false);
  questry::fuzz::check_answer(url, true);
  return 0;
}
