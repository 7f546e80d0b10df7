/*
 * Calls the opener plugin's commands on a fake desktop and checks both the reply and what the
 * desktop was asked to open or reveal. A request carries a grant scope, and the capability set
 * adds a plugin-wide one; tests fill their allow and deny lists before calling. The set is passed
 * by pointer, so a change between two calls applies to the next. URL tests need only these scopes,
 * while path tests add a real folder on disk, since paths are resolved before they are matched.
 */
#include "plugins/opener/opener_plugin.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "plugins/plugin_call.hpp"
#include "support/fake_platform.hpp"

namespace questry::plugins {
namespace {

namespace fs = std::filesystem;
using bridge::InvokeAccess;
using bridge::InvokeResponse;
using bridge::Json;
using bridge::acl::CapabilitySet;
using bridge::acl::CommandGrant;
using bridge::acl::ScopeEntry;
using bridge::acl::ScopeValue;
using plugins::call;
using shell::OpenTarget;
using Open = testing::FakePlatform::DesktopOpen;

constexpr std::uint64_t grant_scope_id = 7;

ScopeValue url(const char* pattern) { return {{"url", pattern}}; }
// A string in `app` has to equal the requested program, so `dialer` admits neither `Dialer` nor a
// call that names no program.
ScopeValue url(const char* pattern, Json app) { return {{"url", pattern}, {"app", std::move(app)}}; }
InvokeResponse ok() { return InvokeResponse::ok(nullptr); }
InvokeResponse error(const std::string& text) { return InvokeResponse::error(text); }

// The plugin on a fake desktop, with a grant scope and a plugin-wide scope a test fills.
class OpenerTest : public ::testing::Test {
 protected:
  // The entry exists, empty, from the start, so the scope key sent with each request leads to a
  // scope even in a test that fills none.
  OpenerTest() { capabilities.grant_scopes[grant_scope_id] = {}; }

  // Sends the command with a grant that points at the grant scope, next to the plugin-wide one in
  // the set. The result is empty when the plugin has no such command.
  std::optional<InvokeResponse> invoke(const std::string& command, Json arguments) {
    CommandGrant grant;
    grant.scope_key = grant_scope_id;
    return call(plugin, command, std::move(arguments), InvokeAccess{&capabilities, std::vector{grant}});
  }
  // Leaves the `with` key out when no program is given, and does not send null.
  std::optional<InvokeResponse> open_url(const char* target, std::optional<const char*> with = std::nullopt) {
    Json arguments{{"url", target}};
    if (with) arguments["with"] = *with;
    return invoke("open_url", std::move(arguments));
  }
  ScopeEntry& grant_scope() { return capabilities.grant_scopes[grant_scope_id]; }
  ScopeEntry& plugin_scope() { return capabilities.plugin_scopes["opener"]; }

  testing::FakePlatform platform;
  CapabilitySet capabilities;
  OpenerPlugin plugin{platform};
};

TEST_F(OpenerTest, IsTheOpenerWithTheClickScriptAndThreeCommands) {
  EXPECT_EQ(plugin.name(), "opener");
  const auto script = plugin.initialization_script();
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->starts_with("(function(){window.addEventListener(\"click\","));
  EXPECT_NE(script->find("invoke(\"plugin:opener|open_url\",{url:u})"), std::string::npos);
  // An unknown command gets no answer at all, which is different from a refusal.
  EXPECT_EQ(invoke("open", {{"url", "https://x/"}}), std::nullopt);
}

TEST_F(OpenerTest, OpenUrlFollowsTheScope) {
  // The `-*` entry lets `--help` through the scope, so that the check for option-like text is what
  // stops it.
  grant_scope().allow = {url("https://*"), url("mailto:*", true), url("tel:*", "dialer"), url("-*", true)};
  plugin_scope().deny = {url("https://evil.example/*")};
  struct Case {
    const char* url;
    std::optional<const char*> with;
    InvokeResponse answer;
    std::optional<Open> opened;
  };
  const Case cases[] = {
      {"https://example.com/a/b?q=1&x=/y", std::nullopt, ok(), Open{std::nullopt, {OpenTarget::Kind::Url, "https://example.com/a/b?q=1&x=/y"}}},
      {"HTTPS://example.com/", std::nullopt, error("Not allowed to open url HTTPS://example.com/"), std::nullopt},
      {"https://example.com/", "firefox", error("Not allowed to open url https://example.com/ with firefox"), std::nullopt},
      {"https://evil.example/x", std::nullopt, error("Not allowed to open url https://evil.example/x"), std::nullopt},
      {"http://example.com/", std::nullopt, error("Not allowed to open url http://example.com/"), std::nullopt},
      // "app": true admits any program; the in-app browser is the default handler here.
      {"mailto:a@b.c", "inAppBrowser", ok(), Open{std::nullopt, {OpenTarget::Kind::Url, "mailto:a@b.c"}}},
      {"mailto:a@b.c", "thunderbird", ok(), Open{"thunderbird", {OpenTarget::Kind::Url, "mailto:a@b.c"}}},
      {"tel:555", "dialer", ok(), Open{"dialer", {OpenTarget::Kind::Url, "tel:555"}}},
      {"tel:555", std::nullopt, error("Not allowed to open url tel:555"), std::nullopt},
      {"tel:555", "Dialer", error("Not allowed to open url tel:555 with Dialer"), std::nullopt},
      // Allowed by the scope, but a program would take it for an option of its own.
      {"--help", "thunderbird", error("cannot hand --help to thunderbird: it reads as an option"), std::nullopt},
  };
  for (const Case& c : cases) {
    // The fake keeps its list across calls, so it is cleared to compare each row with its own
    // openings only.
    platform.desktop_opens.clear();
    EXPECT_EQ(open_url(c.url, c.with), c.answer) << c.url << " with " << c.with.value_or("(none)");
    // For a refused row the list must be empty, since an error reply alone would not show that
    // nothing was opened.
    EXPECT_EQ(platform.desktop_opens, c.opened ? std::vector{*c.opened} : std::vector<Open>{}) << c.url;
  }
}

TEST_F(OpenerTest, OpenUrlIsRefusedWithoutAnyScopeAndPathEntriesNeverAdmitUrls) {
  EXPECT_EQ(open_url("https://example.com/"), error("Not allowed to open url https://example.com/"));
  // The star would match the text of the url, but the entry holds a path and so does not count for
  // open_url.
  plugin_scope().allow = {ScopeValue{{"path", "*"}}};
  EXPECT_EQ(open_url("https://example.com/"), error("Not allowed to open url https://example.com/"));
  EXPECT_TRUE(platform.desktop_opens.empty());
}

TEST_F(OpenerTest, OpenUrlReportsBadScopesBadArgumentsAndDesktopFailures) {
  grant_scope().allow = {url("https://*")};
  // One entry with an unknown key fails the whole call, though the allow entry alone would admit
  // the url. It is cleared below, or the later checks would meet this error first.
  plugin_scope().deny = {ScopeValue{{"href", "https://*"}}};
  EXPECT_EQ(open_url("https://example.com/"),
            error("error deserializing scope: data did not match any variant of untagged enum EntryRaw"));

  plugin_scope().deny.clear();
  EXPECT_EQ(invoke("open_url", {{"url", 5}})->kind, InvokeResponse::Kind::Error);
  // Cut short at the NUL, the text would open something other than what was matched.
  EXPECT_EQ(invoke("open_url", {{"url", std::string("https://ok.example/\0https://x", 30)}}),
            error("strings passed to WinAPI cannot contain NULs"));
  // The scope admits the url, so the desktop is reached and its own text becomes the reply
  // unchanged.
  platform.desktop_failure = Error{"Operation not supported"};
  EXPECT_EQ(open_url("https://example.com/"), error("Operation not supported"));
  EXPECT_TRUE(platform.desktop_opens.empty());
}

// A folder of its own with a file, a hidden file, a subfolder and a link leading out of it.
class OpenPathTest : public OpenerTest {
 protected:
  void SetUp() override {
    // Paths are resolved before matching, so if the temp folder were itself a link, the results
    // would not start with root; canonical() rules that out. The random number keeps runs side by
    // side apart.
    root = fs::canonical(fs::temp_directory_path()) / ("questry-opener-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "docs" / "deep");
    fs::create_directories(root / "outside");
    // The temporary stream creates the file and closes it at the end of the statement. The folders
    // have to exist by then, or the stream fails without throwing.
    for (const auto* name : {"docs/a.txt", "docs/.hidden", "docs/deep/b.txt", "outside/secret.txt"}) std::ofstream(root / name) << "x";
    std::error_code no_links;
    // This overload reports failure through the error code and does not throw, which makes the
    // skip below possible.
    fs::create_symlink(root / "outside" / "secret.txt", root / "docs" / "link.txt", no_links);
    // Wine, and Windows without the right to make them, have no symbolic links to resolve.
    if (no_links) GTEST_SKIP() << "no symbolic links here: " << no_links.message();
    grant_scope().allow = {ScopeValue{{"path", (root / "docs" / "*").string()}}};
  }
  // Also runs after a skipped SetUp, so the folder does not stay behind.
  void TearDown() override { fs::remove_all(root); }

  std::optional<InvokeResponse> open_path(const fs::path& path) { return invoke("open_path", {{"path", path.string()}}); }
  Open opened(const fs::path& path) { return Open{std::nullopt, {OpenTarget::Kind::Path, path.string()}}; }

  fs::path root;
};

TEST_F(OpenPathTest, MatchesTheResolvedPathOneComponentPerStar) {
  EXPECT_EQ(open_path(root / "docs" / "a.txt"), ok());
  // `deep/..` is resolved away, leaving `docs/a.txt`, which fits the single star;
  // `docs/deep/b.txt` has one component too many.
  EXPECT_EQ(open_path(root / "docs" / "deep" / ".." / "a.txt"), ok());
  EXPECT_EQ(open_path(root / "docs" / "deep" / "b.txt"),
            error("Not allowed to open path " + (root / "docs" / "deep" / "b.txt").string()));
  // The link's own name matches; where it leads does not.
  EXPECT_EQ(open_path(root / "docs" / "link.txt"),
            error("Not allowed to open path " + (root / "docs" / "link.txt").string()));
  // Both openings carry the resolved path, even where the request had `..` in it. The refusals
  // above repeat the path as it was given.
  EXPECT_EQ(platform.desktop_opens, (std::vector{opened(root / "docs" / "a.txt"), opened(root / "docs" / "a.txt")}));

  EXPECT_EQ(invoke("open_path", {{"path", (root / "docs" / "a.txt").string()}, {"with", "gedit"}}),
            error("Not allowed to open path " + (root / "docs" / "a.txt").string() + " with gedit"));
}

TEST_F(OpenPathTest, AHiddenNameNeedsALiteralDotOnlyWhenTheSettingAsks) {
  EXPECT_EQ(open_path(root / "docs" / ".hidden"), ok());
  // Before this call the star takes a leading dot. The setting holds for later calls, and a value
  // that is not a boolean is refused.
  ASSERT_TRUE(plugin.initialize({{"requireLiteralLeadingDot", true}}));
  EXPECT_EQ(open_path(root / "docs" / ".hidden"),
            error("Not allowed to open path " + (root / "docs" / ".hidden").string()));
  EXPECT_EQ(open_path(root / "docs" / "a.txt"), ok());
  EXPECT_FALSE(plugin.initialize({{"requireLiteralLeadingDot", "yes"}}));
}

TEST_F(OpenPathTest, RevealShowsOneFileManagerWindowPerFolder) {
  const auto reveal = [&](std::vector<std::string> paths) { return invoke("reveal_item_in_dir", {{"paths", paths}}); };
  const std::string docs = (root / "docs").string();
  // `deep/..` is folded, so both items lie in docs and share one selection.
  EXPECT_EQ(reveal({docs + "/a.txt", docs + "/deep/../.hidden"}), ok());
  EXPECT_EQ(platform.revealed, (std::vector<shell::FolderSelection>{{docs, {docs + "/a.txt", docs + "/.hidden"}}}));

  platform.revealed.clear();
  // The item from `deep` gets a selection of its own, yet link.txt still joins a.txt although it
  // came later. It is revealed where the link lies, while open_path judges it by where it leads.
  EXPECT_EQ(reveal({docs + "/a.txt", docs + "/deep/b.txt", docs + "/link.txt"}), ok());
  EXPECT_EQ(platform.revealed, (std::vector<shell::FolderSelection>{{docs, {docs + "/a.txt", docs + "/link.txt"}},
                                                                     {docs + "/deep", {docs + "/deep/b.txt"}}}));
}

TEST_F(OpenPathTest, RevealStopsAtTheFirstPathItCannotShow) {
  const auto reveal = [&](std::vector<std::string> paths) { return invoke("reveal_item_in_dir", {{"paths", paths}}); };
  const std::string docs = (root / "docs").string();
  // The valid first path is not shown when a later one fails; the check at the end finds the list
  // empty.
  EXPECT_EQ(reveal({docs + "/a.txt", ""}), error("cannot make an empty path absolute"));
  // The missing item comes first, so its error is reported and not that of the empty path after
  // it.
  EXPECT_EQ(reveal({docs + "/missing", ""}), error("path doesn't exist"));
  EXPECT_EQ(reveal({"/"}), error("Path doesn't have a parent: /"));
  // The length 9 counts `/a.txt`, the NUL and `/x`. Without it the string would end at the NUL and
  // name an existing item.
  EXPECT_EQ(reveal({docs + std::string("/a.txt\0/x", 9)}), error("strings passed to WinAPI cannot contain NULs"));
  EXPECT_TRUE(platform.revealed.empty());
}

}  // namespace
}  // namespace questry::plugins
