#include "shell/engine_environment.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace questry::shell {
namespace {

namespace fs = std::filesystem;

EnvironmentReader reader(std::map<std::string, std::string, std::less<>> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

EngineRequest request(std::string label, std::optional<std::string> data_directory = std::nullopt) {
  return EngineRequest{std::move(label), std::move(data_directory), std::nullopt, std::nullopt};
}

class EngineEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("questry-engine-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(home); }

  fs::path home;
  WebContexts contexts;
};

TEST(KnownFolders, FollowTheXdgVariablesElseTheHomeFolder) {
  const auto environment = reader({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_CACHE_HOME", "relative"}});
  EXPECT_EQ(base_folder(BaseFolder::Config, environment), fs::path("/cfg"));
  EXPECT_EQ(base_folder(BaseFolder::Data, environment), fs::path("/home/ann/.local/share"));
  EXPECT_EQ(base_folder(BaseFolder::Cache, environment), fs::path("/home/ann/.cache"));
  EXPECT_EQ(base_folder(BaseFolder::Data, reader({})), std::nullopt);
}

// A localized desktop keeps its user folders where xdg-user-dirs recorded them.
TEST_F(EngineEnvironment, UserFoldersFollowUserDirsDirsOfTheConfigFolder) {
  fs::create_directories(home / ".config");
  std::ofstream(home / ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                                     "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n"
                                                     "# XDG_MUSIC_DIR=\"$HOME/Nope\"\n"
                                                     "XDG_PICTURES_DIR=Bilder\n"
                                                     "  XDG_VIDEOS_DIR=\"$HOME\"\n"
                                                     "XDG_DESKTOP_DIR=\"$HOME/Schreib\\\"tisch\"\n"
                                                     "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n"
                                                     "XDG_PUBLICSHARE_DIR=\"$HOME/Erst\"\nXDG_PUBLICSHARE_DIR=\"$HOME/Zuletzt\"\n";
  const auto environment = reader({{"HOME", home.string()}, {"XDG_TEMPLATES_DIR", "/given/templates"}});
  const std::pair<BaseFolder, fs::path> cases[] = {
      {BaseFolder::Documents, home / "Dokumente"},
      {BaseFolder::Downloads, "/srv/downloads"},
      {BaseFolder::Music, home / "Music"},         // a comment records nothing
      {BaseFolder::Pictures, home / "Pictures"},   // an unquoted value is ignored
      {BaseFolder::Videos, home},
      {BaseFolder::Desktop, home / "Schreib\"tisch"},
      {BaseFolder::Templates, "/given/templates"},  // the variable comes first
      {BaseFolder::Public, home / "Zuletzt"},       // the last line counts
  };
  for (const auto& [folder, expected] : cases) EXPECT_EQ(base_folder(folder, environment), expected) << expected;
  // Only user folders are read from there.
  EXPECT_EQ(base_folder(BaseFolder::Data, environment), home / ".local/share");
}

TEST_F(EngineEnvironment, KeepsTheProfileInTheLocalDataFolderUnderTheIdentifier) {
  const auto setup = prepare_engine(request("main"), "com.example.app", reader({{"HOME", home.string()}}), contexts);
  ASSERT_TRUE(setup) << setup.error().message;
  EXPECT_EQ(setup->data_folder, home / ".local/share/com.example.app");
  EXPECT_TRUE(fs::is_directory(*setup->data_folder));

  const auto given = prepare_engine(request("other", (home / "given/deep").string()), "com.example.app", reader({}), contexts);
  ASSERT_TRUE(given);
  EXPECT_EQ(given->data_folder, home / "given/deep");
  EXPECT_TRUE(fs::is_directory(home / "given/deep"));

  const auto nowhere = prepare_engine(request("third"), "com.example.app", reader({}), contexts);
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->data_folder, std::nullopt);
}

TEST_F(EngineEnvironment, FailsWithTheFileSystemErrorWhenTheFolderCannotBeMade) {
  std::ofstream(home / "blocker") << "a file where the folder should go";
  const auto setup = prepare_engine(request("main", (home / "blocker/profile").string()), "id", reader({}), contexts);
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error().message,
            "failed to create the data folder " + (home / "blocker/profile").string() + ": Not a directory");
}

TEST_F(EngineEnvironment, OnlyTheExactWordTrueOpensOnlyTheFirstContextToAutomation) {
  for (const char* value : {"TRUE", "1", "yes", ""}) {
    WebContexts fresh;
    const auto setup = prepare_engine(request("main"), "id", reader({{"BRIDGE_WEBVIEW_AUTOMATION", value}}), fresh);
    EXPECT_FALSE(setup->automation) << value;
  }
  const auto environment = reader({{"BRIDGE_WEBVIEW_AUTOMATION", "true"}, {"HOME", home.string()}});
  EXPECT_TRUE(prepare_engine(request("main"), "id", environment, contexts)->automation);
  const auto second_folder = prepare_engine(request("other", (home / "elsewhere").string()), "id", environment, contexts);
  EXPECT_FALSE(second_folder->automation);
}

TEST_F(EngineEnvironment, WebviewsWithTheSameFolderShareOneContext) {
  const auto environment = reader({{"HOME", home.string()}});
  const auto first = prepare_engine(request("main"), "id", environment, contexts);
  const auto second = prepare_engine(request("second"), "id", environment, contexts);
  EXPECT_TRUE(first->new_context);
  EXPECT_FALSE(second->new_context);
  EXPECT_EQ(contexts.labels(first->data_folder), (std::set<std::string>{"main", "second"}));
}

TEST(EngineEnvironmentOptions, UserInterfaceLanguageComesFromTheLocale) {
  const std::pair<std::map<std::string, std::string, std::less<>>, std::optional<std::string>> cases[] = {
      {{{"LANG", "de_AT.UTF-8"}}, "de-AT"},
      {{{"LANGUAGE", "fr_CA:fr:en"}, {"LANG", "de_AT.UTF-8"}}, "fr-CA"},
      {{{"LC_ALL", "sr_RS@latin"}, {"LANG", "de_AT.UTF-8"}}, "sr-RS"},
      {{{"LC_MESSAGES", "pt"}}, "pt"},
      {{{"LANG", "C.UTF-8"}}, std::nullopt},
      {{{"LANG", "POSIX"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [environment, language] : cases) {
    EXPECT_EQ(user_interface_language(reader(environment)), language) << (language ? *language : "none");
  }
}

TEST(EngineEnvironmentOptions, DefaultBrowserArgumentsAddTheProxyByItsKind) {
  const std::string base =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";
  EXPECT_EQ(default_browser_arguments(std::nullopt), base);
  EXPECT_EQ(default_browser_arguments(*config::Url::parse("http://proxy.lan:3128")),
            base + " --proxy-server=http://proxy.lan:3128");
  EXPECT_EQ(default_browser_arguments(*config::Url::parse("socks5://10.0.0.1:1080")),
            base + " --proxy-server=socks5://10.0.0.1:1080");
}

}  // namespace
}  // namespace questry::shell
