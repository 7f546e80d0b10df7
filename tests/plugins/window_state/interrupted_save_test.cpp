// Kills the real save code at random moments: the state file must always be one whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <thread>

#include "plugins/window_state/alternating_tables.hpp"
#include "plugins/window_state/state_file.hpp"
#include "support/save_loop_process.hpp"
#include "support/scratch_folder.hpp"

namespace questry::plugins::window_state {
namespace {

using testing::ScratchFolder;
using testing::read_file;

namespace fs = std::filesystem;

constexpr int kills = 1000;
// Long enough for many saves to start and finish, so the kill lands in every step of one.
constexpr std::chrono::microseconds longest_delay{2000};

// In memory where the system offers it: a kill tests the rename, not the disk, whose flushes
// would make a thousand rounds slow.
fs::path scratch_parent() {
  const fs::path memory = "/dev/shm";
  std::error_code error;
  return fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
}

TEST(InterruptedSave, AKilledSaveLeavesThePreviousOrTheNewWholeTable) {
  ScratchFolder folder(scratch_parent());
  const auto file = folder.path / ".window-state.json";
  std::random_device entropy;
  const auto seed = entropy();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::chrono::microseconds::rep> delay(0, longest_delay.count());

  std::array<int, 2> found{};
  for (int kill = 0; kill < kills; ++kill) {
    testing::SaveLoopProcess loop(folder.path);
    ASSERT_TRUE(loop.ready()) << "the save loop did not complete its first save, kill " << kill;
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ASSERT_TRUE(loop.kill_now()) << "the save loop stopped by itself, kill " << kill;

    const auto table = parse_state_file(read_file(file));
    ASSERT_TRUE(table) << "unreadable after kill " << kill << ":\n" << read_file(file);
    const auto which = std::ranges::find(alternating_tables, *table) - alternating_tables.begin();
    ASSERT_LT(which, 2) << "neither table after kill " << kill << ":\n" << read_file(file);
    ++found[static_cast<std::size_t>(which)];
  }
  // Both tables seen means kills landed on both sides of a rename; files left beside the
  // state file are saves that were killed before their rename.
  EXPECT_GT(found[0], 0);
  EXPECT_GT(found[1], 0);
  const auto left_behind = std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()) - 1;
  RecordProperty("first_table", found[0]);
  RecordProperty("second_table", found[1]);
  RecordProperty("killed_mid_save", static_cast<int>(left_behind));
}

}  // namespace
}  // namespace questry::plugins::window_state
