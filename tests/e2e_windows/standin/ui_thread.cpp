#include "ui_thread.hpp"

#include <windows.h>
#include <memory>
#include <mutex>

namespace standin {
namespace {

constexpr UINT run_task_message = WM_APP + 1;
HWND task_window = nullptr;
std::once_flag window_made;

LRESULT CALLBACK task_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == run_task_message) {
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    (*task)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void adopt_ui_thread() {
  std::call_once(window_made, [] {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = task_window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QuestryStandinTasks";
    RegisterClassW(&window_class);
    task_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  window_class.hInstance, nullptr);
  });
}

void post_to_ui_thread(std::function<void()> task) {
  auto* posted = new std::function<void()>(std::move(task));
  if (!task_window || !PostMessageW(task_window, run_task_message, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

}  // namespace standin
