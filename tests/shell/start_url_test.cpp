#include "shell/start_url.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(StartUrl, ResolvesEachKindToTheAddressTheEngineLoads) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://app.example.com/dashboard", "https://app.example.com/dashboard"},
      {"http://127.0.0.1:4000/dashboard?tab=runs#top", "http://127.0.0.1:4000/dashboard?tab=runs#top"},
      {"index.html", "questry://localhost/index.html"},
      {"/settings/profile", "questry://localhost/settings/profile"},
      {"reports:weekly/summary?x=1", "reports://localhost/weekly/summary?x=1"},
      {"reports://anything:9/summary", "reports://localhost/summary"},
  };
  for (const auto& [start, loaded] : cases) {
    EXPECT_EQ(resolve_start_url(config::StartUrl::parse(start)), loaded) << start;
  }
}

}  // namespace
}  // namespace questry::shell
