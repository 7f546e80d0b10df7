#include "shell/win32/task_window.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace questry::shell::win32 {
namespace {

// Pumps this thread's messages until `done` holds.
void pump_until(const bool& done) {
  MSG message;
  while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

TEST(TaskWindow, RunsPostedTasksOnItsThreadAheadOnesFirst) {
  TaskWindow tasks;
  ASSERT_TRUE(tasks.valid());
  std::string order;
  bool done = false;
  const auto ui_thread = std::this_thread::get_id();
  bool all_on_ui_thread = true;
  const auto task = [&](char name) {
    return [&, name] {
      all_on_ui_thread = all_on_ui_thread && std::this_thread::get_id() == ui_thread;
      order += name;
    };
  };
  std::thread([&] {
    tasks.post(task('a'));
    tasks.post(task('b'));
    tasks.post_ahead(task('X'));
    tasks.post_ahead(task('Y'));
    tasks.post([&] { done = true; });
  }).join();
  pump_until(done);
  EXPECT_EQ(order, "XYab");
  EXPECT_TRUE(all_on_ui_thread);
}

TEST(TaskWindow, AFloodOfTasksLetsOtherMessagesThrough) {
  TaskWindow tasks;
  ASSERT_TRUE(tasks.valid());
  // Each task spins a little, so the flood takes many slices.
  int ran = 0;
  int ran_when_the_message_arrived = -1;
  bool done = false;
  constexpr int flood = 2000;
  for (int i = 0; i < flood; ++i) {
    tasks.post([&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
      while (std::chrono::steady_clock::now() < until) {
      }
      ++ran;
    });
  }
  tasks.post([&] { done = true; });
  // A thread message posted behind the flood's wake-up: it must not wait for the whole flood.
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 7, 0, 0);
  MSG message;
  while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!message.hwnd && message.message == WM_APP + 7) ran_when_the_message_arrived = ran;
    DispatchMessageW(&message);
  }
  EXPECT_EQ(ran, flood);
  EXPECT_GE(ran_when_the_message_arrived, 0);
  EXPECT_LT(ran_when_the_message_arrived, flood);
}

}  // namespace
}  // namespace questry::shell::win32
