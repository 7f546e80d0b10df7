#include "shell/win32/dpi_awareness.hpp"

#include <windows.h>

namespace questry::shell::win32 {
namespace {

bool succeeded(DpiCallResult result) { return result != DpiCallResult::Failed; }

DpiCallResult from_bool(BOOL done) {
  if (done) return DpiCallResult::Done;
  return GetLastError() == ERROR_ACCESS_DENIED ? DpiCallResult::AccessDenied : DpiCallResult::Failed;
}

DpiCallResult from_hresult(HRESULT result) {
  if (SUCCEEDED(result)) return DpiCallResult::Done;
  return result == E_ACCESSDENIED ? DpiCallResult::AccessDenied : DpiCallResult::Failed;
}

template <typename Function>
Function system_function(const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

DpiAwareness make_process_dpi_aware(const DpiCalls& calls) {
  if (calls.set_context) {
    if (succeeded(calls.set_context(2))) return DpiAwareness::PerMonitorV2;
    return succeeded(calls.set_context(1)) ? DpiAwareness::PerMonitorV1 : DpiAwareness::Unaware;
  }
  if (calls.set_per_monitor) return succeeded(calls.set_per_monitor()) ? DpiAwareness::PerMonitor : DpiAwareness::Unaware;
  if (calls.set_system_aware) return succeeded(calls.set_system_aware()) ? DpiAwareness::System : DpiAwareness::Unaware;
  return DpiAwareness::Unaware;
}

DpiAwareness make_process_dpi_aware() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using SetAwareness = HRESULT(WINAPI*)(int);
  using SetAware = BOOL(WINAPI*)();
  // Looked up, not linked: each exists only from some Windows version on.
  const auto set_context = system_function<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext");
  const auto set_awareness = system_function<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness");
  const auto set_aware = system_function<SetAware>(L"user32.dll", "SetProcessDPIAware");
  constexpr int process_per_monitor_dpi_aware = 2;
  DpiCalls calls;
  if (set_context) {
    calls.set_context = [set_context](int version) {
      return from_bool(set_context(version == 2 ? DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
                                                : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE));
    };
  }
  if (set_awareness) calls.set_per_monitor = [set_awareness] { return from_hresult(set_awareness(process_per_monitor_dpi_aware)); };
  if (set_aware) calls.set_system_aware = [set_aware] { return from_bool(set_aware()); };
  return make_process_dpi_aware(calls);
}

}  // namespace questry::shell::win32
