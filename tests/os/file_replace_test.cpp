#include "os/file_replace.hpp"

#include <gtest/gtest.h>

#include "support/scratch_folder.hpp"

namespace questry::os {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

// Writes half, then fails as a full disk would.
std::error_code fail_halfway(OpenFile& file, std::string_view bytes) {
  write_all(file, bytes.substr(0, bytes.size() / 2));
  return std::make_error_code(std::errc::no_space_on_device);
}

TEST(FileReplace, AFailedWriteKeepsThePreviousFileWhole) {
  ScratchFolder folder;
  const auto file = folder.path / ".window-state.json";
  write_file(file, "previous contents");

  const auto replaced = replace_file(file, "{\"main\": {}}", fail_halfway);
  ASSERT_FALSE(replaced);
  EXPECT_NE(replaced.error().message.find("No space left on device"), std::string::npos) << replaced.error().message;
  EXPECT_EQ(read_file(file), "previous contents");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << "temporary file left";
}

TEST(FileReplace, ATargetThatCannotBeReplacedStaysAndNoTemporaryFileIsLeft) {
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
}  // namespace questry::os
