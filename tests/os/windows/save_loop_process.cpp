#include "support/save_loop_process.hpp"

#include <windows.h>

#include <cstdio>
#include <string>

#include "os/known_folders.hpp"

namespace questry::testing {

// The exit code a kill leaves, which the loop itself never returns.
constexpr UINT killed = 0xDEAD;

struct SaveLoopProcess::Handle {
  PROCESS_INFORMATION process{};
  bool ready = false;
};

std::filesystem::path save_loop_program() { return os::executable_folder() / "window_state_save_loop.exe"; }

SaveLoopProcess::SaveLoopProcess(const std::filesystem::path& folder) : handle_(std::make_unique<Handle>()) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  const std::wstring program = save_loop_program().wstring();
  std::wstring command = L"\"" + program + L"\" \"" + folder.wstring() + L"\"";
  // Wine now and then fails a start with an internal error (1359) under load; what is tested
  // is the kill, so a start is tried again.
  bool started = false;
  for (int attempt = 0; attempt < 5 && !started; ++attempt) {
    started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &handle_->process);
  }
  CloseHandle(write_end);
  if (!started) std::fprintf(stderr, "the save loop did not start: error %lu\n", GetLastError());
  // Blocks until the first save is done, or the loop has died before that; a pipe may hand
  // the word over in pieces.
  std::string said;
  char chunk[8];
  DWORD read = 0;
  while (started && said.size() < 5 && ReadFile(read_end, chunk, static_cast<DWORD>(5 - said.size()), &read, nullptr) &&
         read > 0) {
    said.append(chunk, read);
  }
  handle_->ready = said == "saved";
  CloseHandle(read_end);
}

SaveLoopProcess::~SaveLoopProcess() {
  if (handle_->process.hProcess) kill_now();
}

bool SaveLoopProcess::ready() const { return handle_->ready; }

bool SaveLoopProcess::kill_now() {
  const bool terminated = TerminateProcess(handle_->process.hProcess, killed);
  DWORD code = 0;
  const bool ended = WaitForSingleObject(handle_->process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(handle_->process.hProcess, &code);
  CloseHandle(handle_->process.hThread);
  CloseHandle(handle_->process.hProcess);
  handle_->process = {};
  return terminated && ended && code == killed;
}

}  // namespace questry::testing
