#include "assets/app_local_handler.hpp"

#include <gtest/gtest.h>

#include "assets/store_fixture.hpp"

namespace questry::assets {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view dashboard = "https://app.example.com";
const std::string connecting_page = "<!DOCTYPE html><html><body>Connecting\xe2\x80\xa6</body></html>";

std::uint64_t no_random() {
  ADD_FAILURE() << "no nonce expected";
  return 0;
}

AppLocalResponse answer(const AssetStore& store, std::string_view url, const config::SecuritySettings& security = {},
                        RandomSource random = no_random) {
  return AppLocalHandler(store, security, "questry://localhost", std::move(random)).answer(url, dashboard);
}

Headers page_headers(std::string mime) {
  return {{"Access-Control-Allow-Origin", std::string(dashboard)}, {"Content-Type", std::move(mime)}};
}

TEST(AppLocalAssets, ServesTheFallbackPageForTheRootAndForUnknownPaths) {
  const StoreFixture fixture({{"/index.html", brotli(connecting_page)}});
  for (const char* url : {"questry://localhost", "questry://localhost/", "questry://localhost/index.html?x=1#top",
                          "questry://localhost/index.html/", "questry://localhost/settings",
                          "questry://localhost/missing.css", "questry://localhost#top", "questry://localhost.evil/x",
                          "https://elsewhere.example/app.js"}) {
    const auto response = answer(fixture.store(), url);
    EXPECT_EQ(response.status, 200) << url;
    EXPECT_EQ(response.headers, page_headers("text/html")) << url;
    EXPECT_EQ(response.body, connecting_page) << url;
  }
}

TEST(AppLocalAssets, LooksUpThePathAsFilePageFolderThenFallback) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/a b", "/a b.html", "/a b/index.html", "/index.html"}, "/a b"},
      {{"/a b.html", "/a b/index.html", "/index.html"}, "/a b.html"},
      {{"/a b/index.html", "/index.html"}, "/a b/index.html"},
      {{"/index.html", "/ab.html", "/a%20b.html"}, "/index.html"},
  };
  for (const auto& [keys, hit] : cases) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& key : keys) entries.emplace_back(key, brotli("<p>" + key + "</p>"));
    const StoreFixture fixture(std::move(entries));
    const auto response = answer(fixture.store(), "questry://localhost/a%20b");
    EXPECT_EQ(response.status, 200) << hit;
    EXPECT_EQ(response.body, "<p>" + hit + "</p>");
  }
}

// The MIME type follows the requested path, not the key that hit.
TEST(AppLocalAssets, DecodesThePathTypesByItAndRepairsOnlyHtmlBodies) {
  const StoreFixture fixture({{"/\xef\xbf\xbd.txt", brotli("replacement")},
                              {"/notes.txt.html", brotli("plain words")},
                              {"/A%zz.bin", brotli("\xff\xfe raw")},
                              {"/bad.html", brotli("<p>\xff\xe2\x80</p>\xf0\x9f\x98\x80")}});
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"questry://localhost/%FF.txt", "replacement", "text/plain"},
      {"questry://localhost/%41%zz.bin", "\xff\xfe raw", "application/octet-stream"},
      {"questry://localhost/notes.txt", "plain words", "text/plain"},
      {"questry://localhost/bad", "<p>\xef\xbf\xbd\xef\xbf\xbd</p>\xf0\x9f\x98\x80", "text/html"},
  };
  for (const auto& [url, body, mime] : cases) {
    const auto response = answer(fixture.store(), url);
    EXPECT_EQ(response.status, 200) << url;
    EXPECT_EQ(response.headers, page_headers(mime)) << url;
    EXPECT_EQ(response.body, body) << url;
  }
}

TEST(AppLocalAssets, FailsWithPlainTextThatStillCarriesTheOrigin) {
  const StoreFixture corrupt({{"/index.html", brotli(connecting_page).substr(3)}});
  const StoreFixture empty({});
  const Headers failure = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(dashboard)}};
  const std::tuple<const AssetStore*, const char*, const char*> cases[] = {
      {&corrupt.store(), "questry://localhost/", "asset not found: index.html"},
      {&corrupt.store(), "questry://localhost/settings/", "asset not found: settings"},
      {&empty.store(), "questry://localhost/a%20b?x", "asset not found: a b"},
  };
  for (const auto& [store, url, body] : cases) {
    const auto response = answer(*store, url);
    EXPECT_EQ(response.status, 500) << url;
    EXPECT_EQ(response.headers, failure) << url;
    EXPECT_EQ(response.body, body) << url;
  }
}

TEST(AppLocalAssets, AddsConfiguredHeadersInTheirFixedOrder) {
  const StoreFixture fixture({{"/index.html", brotli(connecting_page)}});
  config::SecuritySettings security;
  security.response_headers.emplace();
  security.response_headers->x_content_type_options = "nosniff";
  security.response_headers->permission_policy = std::map<std::string, std::string>{{"geolocation", "(self)"},
                                                                                     {"camera", "()"}};
  security.response_headers->access_control_allow_methods = std::vector<std::string>{"GET", "POST"};
  const Headers expected = {{"Access-Control-Allow-Methods", "GET, POST"},
                            {"Permission-Policy", "camera (); geolocation (self)"},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Access-Control-Allow-Origin", std::string(dashboard)},
                            {"Content-Type", "text/html"}};
  EXPECT_EQ(answer(fixture.store(), "questry://localhost/", security).headers, expected);

  security.response_headers->timing_allow_origin = "*\r\nSet-Cookie: stolen=1";
  const auto rejected = answer(fixture.store(), "questry://localhost/", security);
  EXPECT_EQ(rejected.status, 500);
  EXPECT_EQ(rejected.body, "invalid value for response header Timing-Allow-Origin");
}

TEST(AppLocalAssets, AppliesAConfiguredPolicyToHtmlOnly) {
  const StoreFixture fixture({{"/index.html", brotli("<script nonce=\"__QUESTRY_SCRIPT_NONCE__\"></script>")},
                              {"/app.js", brotli("__QUESTRY_SCRIPT_NONCE__")}});
  config::SecuritySettings security;
  security.content_security_policy = "script-src 'self'";
  const auto random = [] { return std::uint64_t{7}; };

  const auto html = answer(fixture.store(), "questry://localhost/", security, random);
  Headers expected = page_headers("text/html");
  expected.emplace_back("Content-Security-Policy", "script-src 'self' 'nonce-7'");
  EXPECT_EQ(html.headers, expected);
  EXPECT_EQ(html.body, "<script nonce=\"7\"></script>");

  const auto script = answer(fixture.store(), "questry://localhost/app.js", security, random);
  EXPECT_EQ(script.headers, page_headers("text/javascript"));
  EXPECT_EQ(script.body, "__QUESTRY_SCRIPT_NONCE__");
}

}  // namespace
}  // namespace questry::assets
