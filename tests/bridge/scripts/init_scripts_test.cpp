/*
 * Checks the text of the assembled init scripts without running it: order and wrapping, filled
 * slots, quoted labels, the place of the invoke key, and what changes with platform and options.
 * Several tests pick an entry by its index, so they rest on the order the first test pins down: 1
 * is the invoke script, 2 the metadata, 3 the bundle that holds the prototype freeze and the
 * protocol scheme, and plugins follow from 4.
 */
#include "bridge/init_scripts.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

// Counts matches that do not overlap, since each search resumes after the last match: "aa" is
// found twice in "aaaa". The part must not be empty, or the search would never move on.
std::size_t count(std::string_view text, std::string_view part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++found;
  return found;
}

std::vector<std::string> core_plugin_scripts(const shell::PlatformForms& platform) {
  return {path_plugin_script(platform), event_plugin_script(), window_plugin_script(platform)};
}

TEST(InitScripts, ListsShellScriptsThenWrappedPluginsInOrder) {
  const auto platform = shell::PlatformForms::linux_forms();
  const auto scripts =
      assemble_init_scripts("INVOKE();", "main", "main", false, false, platform, {"first();", "second();"});
  // Four shell scripts plus the two plugins passed in. This is an ASSERT because the lines below
  // index up to 5.
  ASSERT_EQ(scripts.size(), 6u);
  EXPECT_NE(scripts[0].script.find("'isBridged'"), std::string::npos);
  EXPECT_EQ(scripts[1].script, "INVOKE();");
  EXPECT_NE(scripts[2].script.find("'metadata'"), std::string::npos);
  EXPECT_TRUE(scripts[3].script.starts_with("(function () {"));
  EXPECT_TRUE(scripts[3].script.ends_with("})();\n"));
  EXPECT_EQ(scripts[4].script, "(function () { first(); })();");
  EXPECT_EQ(scripts[5].script, "(function () { second(); })();");
  // The flag must be true for entries 0 to 3 and false for the plugins at 4 and 5.
  for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].main_frame_only, i < 4) << "entry " << i;
}

TEST(InitScripts, LeavesNoSlotUnfilled) {
  const auto platform = shell::PlatformForms::linux_forms();
  const auto scripts = assemble_init_scripts(render_invoke_script(platform), "main", "main", true, true, platform,
                                       core_plugin_scripts(platform));
  for (const auto& entry : scripts) {
    // Searching for the bare prefix finds a leftover slot whatever its name is.
    EXPECT_EQ(entry.script.find("__TEMPLATE_"), std::string::npos) << entry.script;
    EXPECT_EQ(entry.script.find("__RAW_"), std::string::npos) << entry.script;
  }
}

TEST(InitScripts, MetadataHoldsLabelsAsJsonStringLiterals) {
  const auto scripts =
      assemble_init_scripts("", R"(say "hi"\)", "it's", false, false, shell::PlatformForms::linux_forms(), {});
  EXPECT_NE(scripts[2].script.find(R"(currentWindow: { label: "say \"hi\"\\" })"), std::string::npos)
      << scripts[2].script;
  // The apostrophe stays as it is, because the label stands in a double-quoted literal and not
  // inside JSON.parse('...').
  EXPECT_NE(scripts[2].script.find(R"(currentWebview: { label: "it's" })"), std::string::npos) << scripts[2].script;
}

// The key is in the keyed channel alone, as a plain literal: no page script holds it, and no
// call (of a built-in a page could replace) stands between the text and the constant.
TEST(InitScripts, TheInvokeKeyIsOnlyInTheKeyedChannelAsALiteral) {
  // The key has no double quote or backslash, so its literal is spelled exactly like the key and a
  // plain search would find either form.
  const std::string key = "Hq0.Lz&>9!w[rT%}a+#Z";
  const auto platform = shell::PlatformForms::linux_forms();
  const auto scripts = assemble_init_scripts(render_invoke_script(platform), "main", "main", true, false, platform,
                                             core_plugin_scripts(platform));
  for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(count(scripts[i].script, key), 0u) << "entry " << i;
  const std::string keyed = render_keyed_channel_script(key, platform);
  EXPECT_EQ(count(keyed, key), 1u);
  EXPECT_NE(keyed.find("const invokeKey = \"" + key + "\";"), std::string::npos) << keyed;
  EXPECT_NE(keyed.find("const ipcBase = \"ipc://localhost/\";"), std::string::npos) << keyed;
  EXPECT_EQ(keyed.find("__RAW_"), std::string::npos);
}

// The string fields hold the JavaScript source expected in the scripts, not the plain values:
// os_name and path_members include the JSON.parse call, while ipc_base is a bare quoted literal.
struct PlatformCase {
  const char* name;
  shell::PlatformForms platform;
  std::string os_name;
  std::string path_members;
  std::string ipc_base;
};

class ScriptPlatforms : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(ScriptPlatforms, RenderTheirOsNameAndPathSeparators) {
  const auto& c = GetParam();
  const auto scripts =
      assemble_init_scripts(render_invoke_script(c.platform), "main", "main", false, false, c.platform, {});
  // The invoke script, the bundle and the window plugin each carry their own osName, so each is
  // checked separately.
  EXPECT_NE(scripts[1].script.find("osName = " + c.os_name), std::string::npos);
  EXPECT_NE(scripts[3].script.find("osName = " + c.os_name), std::string::npos);
  EXPECT_NE(render_keyed_channel_script("key", c.platform).find("ipcBase = " + c.ipc_base), std::string::npos);
  EXPECT_NE(window_plugin_script(c.platform).find("osName = " + c.os_name), std::string::npos);
  EXPECT_NE(path_plugin_script(c.platform).find(c.path_members), std::string::npos) << path_plugin_script(c.platform);
}

// The Windows separator goes through two rounds of unescaping: the script text has four
// backslashes, the single-quoted JavaScript string turns them into two, and JSON.parse turns those
// into one.
INSTANTIATE_TEST_SUITE_P(Platforms, ScriptPlatforms,
                         ::testing::Values(PlatformCase{"linux", shell::PlatformForms::linux_forms(),
                                                        R"(JSON.parse('"linux"'))",
                                                        R"(sep: JSON.parse('"/"'), delimiter: JSON.parse('":"'))",
                                                        R"("ipc://localhost/")"},
                                           PlatformCase{"windows", shell::PlatformForms::windows_forms(),
                                                        R"(JSON.parse('"windows"'))",
                                                        R"(sep: JSON.parse('"\\\\"'), delimiter: JSON.parse('";"'))",
                                                        R"("http://ipc.localhost/")"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

struct BundleCase {
  bool freeze_prototype;
  bool use_https_scheme;
};

class BundleOptions : public ::testing::TestWithParam<BundleCase> {};

TEST_P(BundleOptions, FreezeOnlyWhenConfiguredAndSchemeWord) {
  const auto& c = GetParam();
  // Copies the bundle's text out, because the vector it comes from is gone at the end of this
  // statement.
  const std::string bundle = assemble_init_scripts("", "main", "main", c.freeze_prototype, c.use_https_scheme,
                                                   shell::PlatformForms::windows_forms(), {})[3]
                                 .script;
  // An exact count also catches a freeze that is emitted twice or left in when the option is off.
  EXPECT_EQ(count(bundle, "Object.freeze(Object.prototype)"), c.freeze_prototype ? 1u : 0u);
  const std::string scheme = c.use_https_scheme ? R"(JSON.parse('"https"'))" : R"(JSON.parse('"http"'))";
  EXPECT_NE(bundle.find("protocolScheme = " + scheme), std::string::npos);
}

// Besides the case with both off, each option is switched on alone, so passing the two flags in
// the wrong order would fail the last two cases.
INSTANTIATE_TEST_SUITE_P(Options, BundleOptions,
                         ::testing::Values(BundleCase{false, false}, BundleCase{true, false}, BundleCase{false, true}));

}  // namespace
}  // namespace questry::bridge
