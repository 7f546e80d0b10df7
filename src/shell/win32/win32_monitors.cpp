#include "shell/win32/win32_monitors.hpp"

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {
namespace {

constexpr double standard_dpi = 96.0;

PhysicalRect to_rect(const RECT& rect) {
  return {{rect.left, rect.top},
          {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)}};
}

// Windows 8.1 and later answer per monitor; older systems have one DPI for the desktop.
UINT dpi_of(HMONITOR monitor) {
  using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const auto get_dpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpiForMonitor>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  constexpr int effective_dpi = 0;
  UINT x = 0;
  UINT y = 0;
  if (get_dpi && SUCCEEDED(get_dpi(monitor, effective_dpi, &x, &y)) && x > 0) return x;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(standard_dpi);
}

Monitor to_monitor(HMONITOR handle) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  Monitor monitor;
  monitor.scale_factor = dpi_of(handle) / standard_dpi;
  if (!GetMonitorInfoW(handle, &info)) return monitor;
  // The device name ("\\.\DISPLAY1") is what the system calls the monitor.
  monitor.name = os::windows::to_utf8(info.szDevice);
  monitor.rect = to_rect(info.rcMonitor);
  monitor.work_area = to_rect(info.rcWork);
  return monitor;
}

BOOL CALLBACK collect(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<Monitor>*>(list)->push_back(to_monitor(handle));
  return TRUE;
}

}  // namespace

std::vector<Monitor> all_monitors() {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<Monitor> primary_monitor() {
  HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!primary) return std::nullopt;
  return to_monitor(primary);
}

Monitor monitor_of(HWND window) { return to_monitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); }

double scale_of(HWND window) { return dpi_of(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)) / standard_dpi; }

}  // namespace questry::shell::win32
