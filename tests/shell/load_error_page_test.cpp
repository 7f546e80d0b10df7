#include "shell/load_error_page.hpp"

#include <set>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

std::string between(const std::string& page, std::string_view open, std::string_view close) {
  const auto start = page.find(open);
  if (start == std::string::npos) return "<missing " + std::string(open) + ">";
  const auto from = start + open.size();
  return page.substr(from, page.find(close, from) - from);
}

TEST(LoadErrorPage, EachKindSaysWhatFailedAboutTheFailedHost) {
  struct Case {
    LoadFailure kind;
    const char* heading;
    const char* says;
  };
  const Case cases[] = {
      {LoadFailure::Offline, "You appear to be offline", "no network connection, so app.example.com:8443 could not"},
      {LoadFailure::HostNotFound, "Server not found", "The address of app.example.com:8443 could not be found"},
      {LoadFailure::ConnectionRefused, "Can&#39;t connect to the server", "app.example.com:8443 refused the connection"},
      {LoadFailure::Unreachable, "Can&#39;t reach the server", "no route to app.example.com:8443"},
      {LoadFailure::TimedOut, "The server took too long to answer", "did not answer in time"},
      {LoadFailure::UntrustedCertificate, "The connection is not secure", "certificate of app.example.com:8443"},
      {LoadFailure::EmptyErrorResponse, "The server could not show this page", "answered with error 503 and sent"},
      {LoadFailure::Other, "This page could not be loaded", "loading a page from app.example.com:8443"},
  };
  std::set<std::string> headings;
  for (const auto& c : cases) {
    const std::string page = load_error_page(
        {c.kind, "https://app.example.com:8443/dashboard", "Could not connect", CertificateProblem::Expired, 503});
    SCOPED_TRACE(c.heading);
    EXPECT_EQ(between(page, "<h1>", "</h1>"), c.heading);
    EXPECT_NE(between(page, "<p>", "</p>").find(c.says), std::string::npos) << page;
    EXPECT_EQ(between(page, "<p class=\"address\">", "</p>"), "https://app.example.com:8443/dashboard");
    EXPECT_EQ(between(page, "<p class=\"detail\">", "</p>"), "Could not connect");
    EXPECT_EQ(page.find("__RAW_"), std::string::npos);
    headings.insert(between(page, "<h1>", "</h1>"));
  }
  EXPECT_EQ(headings.size(), std::size(cases));
}

TEST(LoadErrorPage, ACertificateProblemIsNamedAndOffersNoWayPast) {
  const std::pair<CertificateProblem, const char*> reasons[] = {
      {CertificateProblem::UnknownIssuer, "is not signed by an authority this computer trusts"},
      {CertificateProblem::WrongHost, "was issued for a different site"},
      {CertificateProblem::NotYetValid, "is not valid yet"},
      {CertificateProblem::Expired, "has expired"},
      {CertificateProblem::Revoked, "has been revoked"},
      {CertificateProblem::Insecure, "relies on an insecure algorithm"},
      {CertificateProblem::Other, "failed the check"},
  };
  for (const auto& [problem, reason] : reasons) {
    const std::string page =
        load_error_page({LoadFailure::UntrustedCertificate, "https://app.example.com/", "", problem, 0});
    EXPECT_NE(page.find(std::string("cannot be trusted: it ") + reason + "."), std::string::npos) << page;
    // One way out, and it goes back to the same address.
    EXPECT_EQ(page.find("<a "), page.rfind("<a "));
    EXPECT_NE(page.find("<a class=\"retry\" href=\"https://app.example.com/\""), std::string::npos);
  }
}

TEST(LoadErrorPage, OutsideTextCannotLeaveItsPlace) {
  const std::string url = "http://x/\"><script>alert(1)</script>?a=1&b='2'#__RAW_HEADING__";
  const std::string page = load_error_page({LoadFailure::Other, url, "<img src=x onerror=alert(2)>", {}, 0});
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  const std::string escaped = "http://x/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;?a=1&amp;b=&#39;2&#39;#__RAW_HEADING__";
  EXPECT_EQ(between(page, "<p class=\"address\">", "</p>"), escaped);
  EXPECT_NE(page.find("href=\"" + escaped + "\""), std::string::npos) << page;
  EXPECT_EQ(between(page, "<h1>", "</h1>"), "This page could not be loaded");
  EXPECT_EQ(between(page, "<p class=\"detail\">", "</p>"), "&lt;img src=x onerror=alert(2)&gt;");
}

TEST(LoadErrorPage, AnAddressWithoutAHostNamesTheSite) {
  const std::string page = load_error_page({LoadFailure::ConnectionRefused, "data:text/html,x", "", {}, 0});
  EXPECT_NE(page.find("The server at the site refused"), std::string::npos);
}

TEST(LoadErrorPage, OnlyAServersOwnAnswerIsNotTriedAgainWhenTheNetworkReturns) {
  for (const auto kind : {LoadFailure::Offline, LoadFailure::HostNotFound, LoadFailure::ConnectionRefused,
                          LoadFailure::Unreachable, LoadFailure::TimedOut, LoadFailure::UntrustedCertificate,
                          LoadFailure::Other}) {
    EXPECT_TRUE(retries_when_online(kind));
  }
  EXPECT_FALSE(retries_when_online(LoadFailure::EmptyErrorResponse));
}

}  // namespace
}  // namespace questry::shell
