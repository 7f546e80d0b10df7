#include "support/save_loop_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "os/known_folders.hpp"

extern char** environ;

namespace questry::testing {

struct SaveLoopProcess::Handle {
  pid_t pid = -1;
  bool ready = false;
};

std::filesystem::path save_loop_program() { return os::executable_folder() / "window_state_save_loop"; }

SaveLoopProcess::SaveLoopProcess(const std::filesystem::path& folder) : handle_(std::make_unique<Handle>()) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  const std::string program = save_loop_program().string();
  const std::string argument = folder.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  if (::posix_spawn(&handle_->pid, program.c_str(), &actions, nullptr, argv, environ) != 0) handle_->pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // Blocks until the first save is done, or the loop has died before that; a pipe may hand
  // the word over in pieces.
  std::string said;
  char chunk[8];
  ssize_t read = 0;
  while (handle_->pid > 0 && said.size() < 5 && (read = ::read(ends[0], chunk, 5 - said.size())) > 0) {
    said.append(chunk, static_cast<std::size_t>(read));
  }
  handle_->ready = said == "saved";
  ::close(ends[0]);
}

SaveLoopProcess::~SaveLoopProcess() {
  if (handle_->pid > 0) kill_now();
}

bool SaveLoopProcess::ready() const { return handle_->ready; }

bool SaveLoopProcess::kill_now() {
  ::kill(handle_->pid, SIGKILL);
  int status = 0;
  const bool reaped = ::waitpid(handle_->pid, &status, 0) == handle_->pid;
  handle_->pid = -1;
  return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace questry::testing
