#include "os/own_stack_thread.hpp"

#include <windows.h>
#include <process.h>

#include <bit>
#include <system_error>

#include "os/windows/wide_text.hpp"

namespace questry::os {
namespace {

struct ThreadStart {
  const char* name;
  const std::function<void()>* work;
};

// Names show in debuggers and crash reports. Looked up, because the system gained them late
// (Windows 10 1607); without them the thread only goes unnamed.
void name_current_thread(const char* name) {
  using SetThreadDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  if (const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")) {
    std::bit_cast<SetThreadDescription>(found)(GetCurrentThread(), windows::to_wide(name).c_str());
  }
}

unsigned __stdcall thread_main(void* argument) {
  const auto* start = static_cast<const ThreadStart*>(argument);
  name_current_thread(start->name);
  (*start->work)();
  return 0;
}

}  // namespace

Result<void> run_on_own_stack(const char* name, std::size_t stack_bytes, const std::function<void()>& work) {
  ThreadStart start{name, &work};
  // The size reserves the address space; pages are committed as the stack grows.
  const auto thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), thread_main,
                                                              &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return fail(std::error_code(static_cast<int>(GetLastError()), std::system_category()).message());
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {};
}

}  // namespace questry::os
