#include "os/known_folders.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/environment.hpp"
#include "support/scratch_folder.hpp"

namespace questry::os {
namespace {

namespace fs = std::filesystem;
using testing::environment_of;

TEST(KnownFolders, FollowTheXdgVariablesElseTheHomeFolder) {
  const auto environment = environment_of({{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"},
                                           {"XDG_CACHE_HOME", "relative"}, {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                           {"TMPDIR", "/var/tmp"}});
  const std::pair<BaseFolder, std::optional<fs::path>> cases[] = {
      {BaseFolder::Config, "/cfg"},
      {BaseFolder::LocalData, "/home/ann/.local/share"},
      {BaseFolder::RoamingData, "/home/ann/.local/share"},
      {BaseFolder::Cache, "/home/ann/.cache"},  // a relative value is ignored
      {BaseFolder::Home, "/home/ann"},
      {BaseFolder::Temp, "/var/tmp"},
      {BaseFolder::Runtime, "/run/user/1000"},
      {BaseFolder::Executables, "/home/ann/.local/bin"},
      {BaseFolder::Fonts, "/home/ann/.local/share/fonts"},
      {BaseFolder::Music, "/home/ann/Music"},
  };
  for (const auto& [folder, expected] : cases) EXPECT_EQ(base_folder(folder, environment), expected);

  const auto bare = environment_of({});
  for (const auto folder : {BaseFolder::LocalData, BaseFolder::Fonts, BaseFolder::Runtime, BaseFolder::Documents}) {
    EXPECT_EQ(base_folder(folder, bare), std::nullopt);
  }
  EXPECT_EQ(base_folder(BaseFolder::Temp, bare), fs::path("/tmp"));
}

// A localized desktop keeps its user folders where xdg-user-dirs recorded them.
TEST(KnownFolders, UserFoldersFollowUserDirsDirsOfTheConfigFolder) {
  const testing::ScratchFolder scratch;
  const fs::path& home = scratch.path;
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
  const auto environment = environment_of({{"HOME", home.string()}, {"XDG_TEMPLATES_DIR", "/given/templates"}});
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
  EXPECT_EQ(base_folder(BaseFolder::LocalData, environment), home / ".local/share");
}

}  // namespace
}  // namespace questry::os
