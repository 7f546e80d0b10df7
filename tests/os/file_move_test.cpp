#include "os/file_move.hpp"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/scratch_folder.hpp"

namespace questry::os {
namespace {

void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A name that is taken stays its file's: nothing moves, and the mover hears why.
TEST(MoveWithoutReplacing, MovesOntoAFreeNameAndNeverOverATakenOne) {
  const testing::ScratchFolder folder;
  const auto finished = folder.path / "report.csv.part";
  const auto taken = folder.path / "report.csv";
  write(finished, "downloaded");
  write(taken, "the user's own");

  EXPECT_EQ(move_without_replacing(finished, taken), std::errc::file_exists);
  EXPECT_EQ(testing::read_file(taken), "the user's own");
  EXPECT_EQ(testing::read_file(finished), "downloaded");

  const auto free = folder.path / "report (1).csv";
  EXPECT_FALSE(move_without_replacing(finished, free));
  EXPECT_EQ(testing::read_file(free), "downloaded");
  EXPECT_FALSE(std::filesystem::exists(finished));
}

}  // namespace
}  // namespace questry::os
