#include "os/known_folders.hpp"

#include <gtest/gtest.h>

#include "support/environment.hpp"

namespace questry::os {
namespace {

namespace fs = std::filesystem;

// The user's folders are the system's known folders; the environment changes nothing.
TEST(KnownFolders, AreTheSystemsFoldersOfThisUser) {
  const auto misleading = testing::environment_of({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}});
  const auto home = base_folder(BaseFolder::Home, misleading);
  ASSERT_TRUE(home);
  EXPECT_TRUE(home->is_absolute()) << *home;
  EXPECT_TRUE(fs::is_directory(*home)) << *home;
  for (const auto folder : {BaseFolder::LocalData, BaseFolder::RoamingData, BaseFolder::Config, BaseFolder::Cache,
                            BaseFolder::Desktop, BaseFolder::Documents, BaseFolder::Downloads, BaseFolder::Music,
                            BaseFolder::Pictures, BaseFolder::Templates, BaseFolder::Videos, BaseFolder::Temp}) {
    const auto found = base_folder(folder, misleading);
    ASSERT_TRUE(found) << static_cast<int>(folder);
    EXPECT_TRUE(found->is_absolute()) << *found;
    EXPECT_NE(found->string().find('\\'), std::string::npos) << *found;
  }
  EXPECT_EQ(base_folder(BaseFolder::Config, misleading), base_folder(BaseFolder::RoamingData, misleading));
  EXPECT_EQ(base_folder(BaseFolder::Cache, misleading), base_folder(BaseFolder::LocalData, misleading));
  EXPECT_NE(base_folder(BaseFolder::LocalData, misleading), base_folder(BaseFolder::RoamingData, misleading));
  // The temporary folder comes without the separator the system ends it with.
  EXPECT_NE(base_folder(BaseFolder::Temp, misleading)->string().back(), '\\');
  for (const auto folder : {BaseFolder::Runtime, BaseFolder::Executables, BaseFolder::Fonts}) {
    EXPECT_EQ(base_folder(folder, misleading), std::nullopt) << static_cast<int>(folder);
  }
}

TEST(KnownFolders, TheExecutableFolderHoldsThisProgram) {
  const auto folder = executable_folder();
  EXPECT_TRUE(fs::exists(folder / "questry_unit_tests.exe")) << folder;
}

}  // namespace
}  // namespace questry::os
