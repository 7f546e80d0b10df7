#include "assets/content_policy.hpp"

#include <gtest/gtest.h>

namespace questry::assets {
namespace {

using Disabled = decltype(config::SecuritySettings::disable_asset_policy_modification);
using Map = std::map<std::string, std::vector<std::string>>;

const std::string nonced_page = "<script nonce=\"__QUESTRY_SCRIPT_NONCE__\"></script>"
                         "<script nonce=\"__QUESTRY_SCRIPT_NONCE__\"></script>"
                         "<style nonce=\"__QUESTRY_STYLE_NONCE__\"></style>";
const std::vector<PolicyHash> hashes = {{PolicyHash::Kind::Style, "'sha256-st'"},
                                        {PolicyHash::Kind::Script, "'sha256-sc'"}};

struct Case {
  const char* name;
  config::ContentSecurityPolicy policy;
  Disabled disabled;
  std::vector<PolicyHash> hashes;
  std::string expected_html;
  std::string expected_policy;
};

TEST(ContentPolicy, InsertsNoncesAndHashesIntoTheDirectivesItMayModify) {
  const Case cases[] = {
      {"nonces and hashes", "default-src 'self';  script-src  'self' ;", false, hashes,
       "<script nonce=\"101\"></script><script nonce=\"102\"></script><style nonce=\"103\"></style>",
       "default-src 'self'; script-src 'self' 'nonce-101' 'nonce-102' 'sha256-sc'; style-src 'nonce-103' 'sha256-st'"},
      {"map form", Map{{"script-src", {"'self'"}}, {"img-src", {"data:", "https:"}}}, false, {},
       "<script nonce=\"101\"></script><script nonce=\"102\"></script><style nonce=\"103\"></style>",
       "img-src data: https:; script-src 'self' 'nonce-101' 'nonce-102'; style-src 'nonce-103'"},
      {"script-src untouched", "script-src 'self'; style-src 'self'", std::vector<std::string>{"script-src"}, hashes,
       "<script nonce=\"__QUESTRY_SCRIPT_NONCE__\"></script><script nonce=\"__QUESTRY_SCRIPT_NONCE__\"></script>"
       "<style nonce=\"101\"></style>",
       "script-src 'self'; style-src 'self' 'nonce-101' 'sha256-st'"},
      {"all untouched", "script-src 'self'; upgrade-insecure-requests", true, hashes, nonced_page,
       "script-src 'self'; upgrade-insecure-requests"},
  };
  for (const auto& c : cases) {
    config::SecuritySettings security;
    security.content_security_policy = c.policy;
    security.disable_asset_policy_modification = c.disabled;
    std::uint64_t next = 100;
    std::string html = nonced_page;
    EXPECT_EQ(apply_content_policy(security, c.hashes, [&next] { return ++next; }, html), c.expected_policy) << c.name;
    EXPECT_EQ(html, c.expected_html) << c.name;
  }
}

TEST(ContentPolicy, LeavesDirectivesAloneWithoutMarkersOrHashes) {
  config::SecuritySettings security;
  security.content_security_policy = "default-src 'self'; default-src *; img-src data:";
  std::string html = "<p>no inline code</p>";
  const auto never = []() -> std::uint64_t { ADD_FAILURE() << "no nonce needed"; return 0; };
  EXPECT_EQ(apply_content_policy(security, {}, never, html), "default-src 'self'; img-src data:");
  EXPECT_EQ(html, "<p>no inline code</p>");

  security.content_security_policy.reset();
  html = nonced_page;
  EXPECT_EQ(apply_content_policy(security, hashes, never, html), std::nullopt);
  EXPECT_EQ(html, nonced_page);
}

TEST(ContentPolicy, NoncesAreTheFullRandomValueInDecimal) {
  config::SecuritySettings security;
  security.content_security_policy = "style-src 'self'";
  std::string html = "<style nonce=\"__QUESTRY_STYLE_NONCE__\">";
  EXPECT_EQ(apply_content_policy(security, {}, [] { return std::uint64_t{18446744073709551615u}; }, html),
            "style-src 'self' 'nonce-18446744073709551615'");
  EXPECT_EQ(html, "<style nonce=\"18446744073709551615\">");
}

}  // namespace
}  // namespace questry::assets
