#include "plugins/window_state/state_file_io.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include "plugins/window_state/atomic_file.hpp"
#include "plugins/window_state/scratch_folder.hpp"
#include "plugins/window_state/state_file.hpp"

namespace questry::plugins::window_state {
namespace {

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

// Writes half, then fails as a full disk would.
bool fail_halfway(int fd, std::string_view bytes) {
  write_all(fd, bytes.substr(0, bytes.size() / 2));
  errno = ENOSPC;
  return false;
}

TEST(AtomicFile, AFailedWriteKeepsThePreviousFileWhole) {
  ScratchFolder folder;
  const auto file = folder.path / ".window-state.json";
  write_file(file, "previous contents");

  const auto replaced = replace_file(file, serialize_state_file(one_window), fail_halfway);
  ASSERT_FALSE(replaced);
  EXPECT_NE(replaced.error().message.find("No space left on device"), std::string::npos) << replaced.error().message;
  EXPECT_EQ(read_file(file), "previous contents");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << "temporary file left";
}

TEST(AtomicFile, ATargetThatCannotBeReplacedStaysAndNoTemporaryFileIsLeft) {
  ScratchFolder folder;
  const auto target = folder.path / "occupied";
  fs::create_directories(target / "inside");
  const auto replaced = replace_file(target, "text");
  ASSERT_FALSE(replaced);
  EXPECT_TRUE(replaced.error().message.starts_with("failed to replace ")) << replaced.error().message;
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace questry::plugins::window_state
