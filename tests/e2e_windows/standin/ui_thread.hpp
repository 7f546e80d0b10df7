#pragma once
// The thread the host created the environment on: the stand-in's completions and events run
// there, posted through a message-only window of its own, while the host pumps messages.
#include <functional>

namespace standin {

// Makes the window on the calling thread, once; later calls keep the first thread.
void adopt_ui_thread();
// From any thread; runs on the UI thread.
void post_to_ui_thread(std::function<void()> task);

}  // namespace standin
