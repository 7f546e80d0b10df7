#include "shell/engine_environment.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/environment.hpp"
#include "support/scratch_folder.hpp"

namespace questry::shell {
namespace {

namespace fs = std::filesystem;

EngineRequest request(std::string label, std::optional<std::string> data_directory = std::nullopt) {
  return EngineRequest{std::move(label), std::move(data_directory), std::nullopt, std::nullopt};
}

class EngineEnvironment : public ::testing::Test {
 protected:
  const testing::ScratchFolder scratch;
  const fs::path& home = scratch.path;
  WebContexts contexts;
};

TEST_F(EngineEnvironment, KeepsTheProfileInTheLocalDataFolderUnderTheIdentifier) {
  const auto setup = prepare_engine(request("main"), "com.example.app", home / "local", testing::environment_of({}), contexts);
  ASSERT_TRUE(setup) << setup.error().message;
  EXPECT_EQ(setup->data_folder, home / "local/com.example.app");
  EXPECT_TRUE(fs::is_directory(*setup->data_folder));

  const auto given = prepare_engine(request("other", (home / "given/deep").string()), "com.example.app", home / "local", testing::environment_of({}), contexts);
  ASSERT_TRUE(given);
  EXPECT_EQ(given->data_folder, home / "given/deep");
  EXPECT_TRUE(fs::is_directory(home / "given/deep"));

  const auto nowhere = prepare_engine(request("third"), "com.example.app", std::nullopt, testing::environment_of({}), contexts);
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->data_folder, std::nullopt);
}

TEST_F(EngineEnvironment, FailsWithTheFileSystemErrorWhenTheFolderCannotBeMade) {
  std::ofstream(home / "blocker") << "a file where the folder should go";
  const auto setup = prepare_engine(request("main", (home / "blocker/profile").string()), "id", std::nullopt, testing::environment_of({}), contexts);
  ASSERT_FALSE(setup);
  EXPECT_EQ(setup.error().message,
            "failed to create the data folder " + (home / "blocker/profile").string() + ": Not a directory");
}

TEST_F(EngineEnvironment, OnlyTheExactWordTrueOpensOnlyTheFirstContextToAutomation) {
  for (const char* value : {"TRUE", "1", "yes", ""}) {
    WebContexts fresh;
    const auto setup = prepare_engine(request("main"), "id", home, testing::environment_of({{"BRIDGE_WEBVIEW_AUTOMATION", value}}), fresh);
    EXPECT_FALSE(setup->automation) << value;
  }
  const auto environment = testing::environment_of({{"BRIDGE_WEBVIEW_AUTOMATION", "true"}});
  EXPECT_TRUE(prepare_engine(request("main"), "id", home, environment, contexts)->automation);
  const auto second_folder = prepare_engine(request("other", (home / "elsewhere").string()), "id", home, environment, contexts);
  EXPECT_FALSE(second_folder->automation);
}

TEST_F(EngineEnvironment, WebviewsWithTheSameFolderShareOneContext) {
  const auto first = prepare_engine(request("main"), "id", home, testing::environment_of({}), contexts);
  const auto second = prepare_engine(request("second"), "id", home, testing::environment_of({}), contexts);
  EXPECT_TRUE(first->new_context);
  EXPECT_FALSE(second->new_context);
  EXPECT_EQ(contexts.labels(first->data_folder), (std::set<std::string>{"main", "second"}));
}

TEST(EngineEnvironmentOptions, DefaultBrowserArgumentsAddTheProxyByItsKind) {
  const std::string base =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";
  EXPECT_EQ(default_browser_arguments(std::nullopt), base);
  EXPECT_EQ(default_browser_arguments(*Url::parse("http://proxy.lan:3128")),
            base + " --proxy-server=http://proxy.lan:3128");
  EXPECT_EQ(default_browser_arguments(*Url::parse("socks5://10.0.0.1:1080")),
            base + " --proxy-server=socks5://10.0.0.1:1080");
}

}  // namespace
}  // namespace questry::shell
