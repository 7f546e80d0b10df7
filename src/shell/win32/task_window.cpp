#include "shell/win32/task_window.hpp"

#include <chrono>

namespace questry::shell::win32 {
namespace {

constexpr const wchar_t* class_name = L"QuestryPostedTasks";
constexpr UINT run_tasks_message = WM_APP + 1;
// Short enough that input waiting behind a flood of posted tasks is handled within a frame.
constexpr auto slice = std::chrono::milliseconds(2);

}  // namespace

TaskWindow::TaskWindow() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);  // fails harmlessly when a second instance registers it again
  window_ = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, this);
}

TaskWindow::~TaskWindow() {
  if (window_) DestroyWindow(window_);
}

void TaskWindow::post(std::function<void()> task) {
  if (tasks_.push(std::move(task))) wake();
}

void TaskWindow::post_ahead(std::function<void()> task) {
  if (tasks_.push_ahead(std::move(task))) wake();
}

void TaskWindow::wake() { PostMessageW(window_, run_tasks_message, 0, 0); }

LRESULT CALLBACK TaskWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TaskWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == run_tasks_message && self) {
    // Posted again behind whatever arrived meanwhile, rather than looping here.
    if (self->tasks_.run_slice(slice)) self->wake();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace questry::shell::win32
