#include "shell/start_url.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(StartUrl, ResolvesEachKindToTheAddressTheEngineLoads) {
  struct Case {
    const char* start;
    const char* custom_scheme;  // engines that hand custom schemes to the host
    const char* subdomain;      // engines that hand only http(s) to the host
  };
  const Case cases[] = {
      {"https://app.example.com/dashboard", "https://app.example.com/dashboard", "https://app.example.com/dashboard"},
      {"http://127.0.0.1:4000/dashboard?tab=runs#top", "http://127.0.0.1:4000/dashboard?tab=runs#top",
       "http://127.0.0.1:4000/dashboard?tab=runs#top"},
      {"index.html", "questry://localhost/index.html", "http://questry.localhost/index.html"},
      {"/settings/profile", "questry://localhost/settings/profile", "http://questry.localhost/settings/profile"},
      {"reports:weekly/summary?x=1", "reports://localhost/weekly/summary?x=1", "http://reports.localhost/weekly/summary?x=1"},
      {"reports://anything:9/summary", "reports://localhost/summary", "http://reports.localhost/summary"},
  };
  for (const auto& c : cases) {
    const auto start = config::StartUrl::parse(c.start);
    EXPECT_EQ(resolve_start_url(start, shell::PlatformForms::linux_forms()), c.custom_scheme) << c.start;
    EXPECT_EQ(resolve_start_url(start, shell::PlatformForms::windows_forms()), c.subdomain) << c.start;
  }
}

}  // namespace
}  // namespace questry::shell
