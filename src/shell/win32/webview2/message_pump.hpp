#pragma once
// The engine completes its creations asynchronously, on the UI thread: the thread keeps
// handling its messages (posted tasks, window messages, input) until the completion came.
#include <windows.h>

namespace questry::shell::win32 {

// False when the loop was asked to quit meanwhile; the quit is passed on to the outer loop.
inline bool pump_messages_until(const bool& done) {
  MSG message;
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (got < 0) return false;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace questry::shell::win32
