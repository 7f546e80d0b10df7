/*
 * Tests how a page URL is classed as local or remote, the input that the command gate relies on.
 * The result depends on the registered protocols and on the origin form in use, so each row names
 * its form. A page is local only if its URL has the shape of that form and names a registered
 * protocol.
 */
#include "bridge/acl/page_origin.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace questry::bridge::acl {
namespace {

TEST(ClassifyOrigin, LocalOnlyOnTheAppLocalOriginOrARegisteredProtocol) {
  ProtocolRegistry protocols;
  protocols.add("questry");
  protocols.add("pages");
  constexpr auto custom = shell::OriginForm::CustomScheme;
  constexpr auto subdomain = shell::OriginForm::LocalhostSubdomain;
  struct Case {
    shell::OriginForm form;
    std::string_view url;
    bool local;
  };
  const Case cases[] = {
      {custom, "questry://localhost/index.html", true},
      {custom, "QUESTRY://LocalHost/", true},
      {custom, "questry://localhost:8080/", true},
      {custom, "pages://localhost/", true},
      // The ipc scheme is not a registered page protocol: a document there is remote.
      {custom, "ipc://localhost/", false},
      {custom, "other://localhost/", false},
      // Frame URLs the engine reports for documents without an address of their own: never
      // local, whoever created them.
      {custom, "about:srcdoc", false},
      {custom, "about:blank", false},
      {custom, "data:text/html,<script>1</script>", false},
      {custom, "blob:questry://localhost/6c1d6b8e-8f0e-4c5e-9d1a-0f2f1b7f6d2a", false},
      {custom, "null", false},
      {custom, "", false},
      {custom, "ipc://example.com/", false},
      {custom, "http://localhost/", false},
      {custom, "http://questry.localhost/", false},
      {custom, "https://app.varnelquestry.com/dashboard", false},
      {custom, "not a url", false},
      {subdomain, "http://questry.localhost/index.html", true},
      {subdomain, "https://questry.localhost/", true},
      {subdomain, "http://pages.localhost:9/", true},
      {subdomain, "https://pages.localhost/", true},
      {subdomain, "http://ipc.localhost:9/", false},
      {subdomain, "ftp://ipc.localhost/", false},
      {subdomain, "http://other.localhost/", false},
      {subdomain, "http://a.ipc.localhost/", false},
      {subdomain, "http://.localhost/", false},
      {subdomain, "http://localhost/", false},
      {subdomain, "questry://localhost/", false},
      {subdomain, "https://app.varnelquestry.com/dashboard", false},
  };
  for (const auto& [form, url, local] : cases) {
    // A remote origin is compared together with its URL, which must be kept exactly as given, even
    // when it is empty or not a URL at all.
    const PageOrigin expected = local ? PageOrigin::local() : PageOrigin::remote(std::string(url));
    EXPECT_EQ(classify_origin(url, protocols, form), expected) << url << (form == custom ? " (scheme)" : " (subdomain)");
  }
}

}  // namespace
}  // namespace questry::bridge::acl
