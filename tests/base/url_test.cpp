/*
 * Checks Url::parse on absolute URLs and on text it must refuse. Scheme and host are lowercased,
 * and user information appears in neither the origin nor the rebuilt text.
 */
#include "base/url.hpp"

#include <gtest/gtest.h>

namespace questry {
namespace {

TEST(Url, ParsesAbsoluteUrlsIntoTheirParts) {
  const auto url = Url::parse("HTTPS://User@App.Example.com:8443/a/b?q=1#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "app.example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->path, "/a/b");
  EXPECT_EQ(url->query, "q=1");
  EXPECT_EQ(url->fragment, "frag");
  EXPECT_EQ(url->origin(), "https://app.example.com:8443");
  EXPECT_EQ(url->to_string(), "https://app.example.com:8443/a/b?q=1#frag");

  // A URL without a path is written back with "/".
  EXPECT_EQ(Url::parse("http://127.0.0.1")->to_string(), "http://127.0.0.1/");
  EXPECT_EQ(Url::parse("data:text/plain,hi")->origin(), "null");
  EXPECT_EQ(Url::parse("questry://localhost/index.html")->origin(), "questry://localhost");
}

TEST(Url, RejectsTextThatIsNotAnAbsoluteUrl) {
  // The rows cover a missing or malformed scheme, an empty host, a port above 65535 or not
  // numeric, and a space in the host.
  for (const char* text : {"", "index.html", "/path", "1http://x", "http://", "http://host:99999/", "http://host:x/",
                           "http://exa mple.com/"}) {
    EXPECT_FALSE(Url::parse(text)) << text;
  }
}

}  // namespace
}  // namespace questry
