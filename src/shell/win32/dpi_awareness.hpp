#pragma once
// The process's DPI awareness, asked for once before the first window: per-monitor version 2,
// then version 1, then the older per-monitor call, then system awareness, each only when the
// system lacks the one before it (or, for version 2, refuses it).
#include <functional>

namespace questry::shell::win32 {

enum class DpiAwareness { PerMonitorV2, PerMonitorV1, PerMonitor, System, Unaware };

// What a call answered. Asking again for the awareness a process already has is answered
// "access denied" by some systems (Wine among them): the process is aware, which is the point.
enum class DpiCallResult { Done, AccessDenied, Failed };

// The system's functions; each is empty when the system does not have it.
struct DpiCalls {
  std::function<DpiCallResult(int version)> set_context;  // SetProcessDpiAwarenessContext
  std::function<DpiCallResult()> set_per_monitor;         // SetProcessDpiAwareness
  std::function<DpiCallResult()> set_system_aware;        // SetProcessDPIAware
};

// The cascade over `calls`; what the process ended up with.
DpiAwareness make_process_dpi_aware(const DpiCalls& calls);
// The cascade over the running system's functions.
DpiAwareness make_process_dpi_aware();

}  // namespace questry::shell::win32
