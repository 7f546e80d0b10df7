// Kills the real save code at random moments: the state file must always be one whole table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <thread>

#include "plugins/window_state/alternating_tables.hpp"
#include "support/scratch_folder.hpp"
#include "plugins/window_state/state_file.hpp"

extern char** environ;

namespace questry::plugins::window_state {
namespace {

using testing::ScratchFolder;
using testing::read_file;

namespace fs = std::filesystem;

constexpr int kills = 1000;
// Long enough for many saves to start and finish, so the kill lands in every step of one.
constexpr std::chrono::microseconds longest_delay{2000};

// The save loop, started on the folder, once it has completed its first save.
class SaveLoop {
 public:
  explicit SaveLoop(const fs::path& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string program = QUESTRY_STATE_SAVE_LOOP;
    const std::string argument = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // Blocks until the first save is done, or the loop has died before that.
    char said[6] = {};
    ready_ = pid_ > 0 && ::read(ends[0], said, sizeof said) == sizeof said && std::string_view(said, 5) == "saved";
    ::close(ends[0]);
  }
  ~SaveLoop() {
    if (pid_ > 0) kill_now();
  }
  SaveLoop(const SaveLoop&) = delete;
  SaveLoop& operator=(const SaveLoop&) = delete;

  bool ready() const { return ready_; }
  // True when the loop was still saving and SIGKILL ended it.
  bool kill_now() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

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
    SaveLoop loop(folder.path);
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
