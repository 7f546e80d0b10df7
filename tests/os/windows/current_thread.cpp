#include "support/current_thread.hpp"

#include <windows.h>

#include <bit>

#include "os/windows/wide_text.hpp"

namespace questry::testing {

std::size_t current_thread_stack_bytes() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

std::string current_thread_name() {
  using GetThreadDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
  PWSTR name = nullptr;
  if (!found || FAILED(std::bit_cast<GetThreadDescription>(found)(GetCurrentThread(), &name))) return {};
  std::string text = os::windows::to_utf8(name);
  LocalFree(name);
  return text;
}

}  // namespace questry::testing
