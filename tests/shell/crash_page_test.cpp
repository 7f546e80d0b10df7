#include "shell/crash_page.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

TEST(CrashPage, RetryLeadsBackToTheCrashedPage) {
  const std::string page = crash_page("https://app.example.com/runs?id=7&tab=\"log\"#top");
  EXPECT_NE(page.find("<a class=\"retry\" href=\"https://app.example.com/runs?id=7&amp;tab=&quot;log&quot;#top\""),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(">Retry</a>"), std::string::npos);
  EXPECT_EQ(page.find("@RETRY_URL@"), std::string::npos);
}

TEST(CrashPage, AUrlCannotLeaveItsAttribute) {
  const std::string page = crash_page("http://x/\"><script>alert(1)</script><a href='");
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("href=\"http://x/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;a href=&#39;\""),
            std::string::npos)
      << page;
}

}  // namespace
}  // namespace questry::shell
