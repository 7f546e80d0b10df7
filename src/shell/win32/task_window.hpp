#pragma once
// Runs tasks posted from any thread on the UI thread, through a message-only window: the
// window's message wakes the loop, and each message runs one slice of the queue, so window
// messages and input queued meanwhile are handled between slices.
#include <windows.h>

#include <functional>

#include "shell/posted_tasks.hpp"

namespace questry::shell::win32 {

class TaskWindow {
 public:
  // On the UI thread.
  TaskWindow();
  ~TaskWindow();
  TaskWindow(const TaskWindow&) = delete;
  TaskWindow& operator=(const TaskWindow&) = delete;

  bool valid() const { return window_ != nullptr; }
  // Thread-safe.
  void post(std::function<void()> task);
  void post_ahead(std::function<void()> task);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM, LPARAM);
  void wake();

  PostedTasks tasks_;
  HWND window_ = nullptr;
};

}  // namespace questry::shell::win32
