#pragma once
// The window-state save loop (tests/plugins/window_state/state_save_loop.cpp) as a process of
// its own, to be killed mid-save. Each system starts and kills processes its own way.
#include <filesystem>
#include <memory>

namespace questry::testing {

class SaveLoopProcess {
 public:
  // Starts the loop on `folder` and waits until it has completed its first save.
  explicit SaveLoopProcess(const std::filesystem::path& folder);
  ~SaveLoopProcess();
  SaveLoopProcess(const SaveLoopProcess&) = delete;
  SaveLoopProcess& operator=(const SaveLoopProcess&) = delete;

  // Whether the first save was completed.
  bool ready() const;
  // True when the loop was still saving and the kill ended it.
  bool kill_now();

  struct Handle;

 private:
  std::unique_ptr<Handle> handle_;
};

// Beside the test program, where the build puts it.
std::filesystem::path save_loop_program();

}  // namespace questry::testing
