#include "assets/webview_origin.hpp"

#include <gtest/gtest.h>

namespace questry::assets {
namespace {

TEST(WebviewOrigin, FollowsThePageUrlsScheme) {
  const std::pair<const char*, const char*> cases[] = {
      {"data:text/html,x", "null"},
      {"https://app.example.com/dashboard", "https://app.example.com"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
      {"HTTP://App.Example.com:443/x", "http://app.example.com:443"},
      {"reports://anything/x", "reports://localhost"},
      {"questry://localhost/index.html", "questry://localhost"},
      {"about:blank", "about://localhost"},
      {"not a url", "null"},
  };
  for (const auto& [page, origin] : cases) EXPECT_EQ(webview_origin(page), origin) << page;
}

}  // namespace
}  // namespace questry::assets
