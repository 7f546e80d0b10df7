#include "plugins/window_state/state_file_io.hpp"

#include <gtest/gtest.h>

#include "plugins/window_state/state_file.hpp"
#include "support/scratch_folder.hpp"

namespace questry::plugins::window_state {
namespace {

using testing::ScratchFolder;
using testing::read_file;
using testing::write_file;

namespace fs = std::filesystem;

const StateTable one_window{{"main", SavedWindowState{1320, 860, 100, 50, 0, 0, false, true, true, false}}};

TEST(StateFileIo, LoadsTheTableAndLeavesABadFileUntouched) {
  ScratchFolder folder;
  const auto file = folder.path / ".window-state.json";
  EXPECT_TRUE(load_state_file(folder.path).empty()) << "no file";
  EXPECT_TRUE(load_state_file(std::nullopt).empty()) << "no folder";

  write_file(file, serialize_state_file(one_window));
  EXPECT_EQ(load_state_file(folder.path), one_window);

  const std::string corrupt = R"({"main": {"width": -5}})";
  write_file(file, corrupt);
  EXPECT_TRUE(load_state_file(folder.path).empty());
  EXPECT_EQ(read_file(file), corrupt);
}

TEST(StateFileIo, WritingCreatesTheMissingFoldersAndReplacesTheFile) {
  ScratchFolder folder;
  const auto nested = folder.path / "config" / "com.example.app";
  ASSERT_TRUE(write_state_file(nested, {}));
  ASSERT_TRUE(write_state_file(nested, one_window));
  EXPECT_EQ(read_file(nested / ".window-state.json"), serialize_state_file(one_window));
  // Only the file itself is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(nested), fs::directory_iterator()), 1);
}

TEST(StateFileIo, WritingFailsWithoutAFolder) {
  EXPECT_EQ(write_state_file(std::nullopt, one_window).error().message,
            "the folder for the window state could not be resolved");
  ScratchFolder folder;
  write_file(folder.path / "blocker", "a file where the folder should be");
  const auto written = write_state_file(folder.path / "blocker" / "app", one_window);
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().message.starts_with("failed to create ")) << written.error().message;
}

}  // namespace
}  // namespace questry::plugins::window_state
