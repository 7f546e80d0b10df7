#pragma once
// What a native web view reports to the shell.
#include <string>
#include <variant>

#include "shell/window_event.hpp"

namespace questry::shell {

// The page ran window.close().
struct PageCloseRequested {};
struct WebviewFocusChanged {
  bool gained = false;
};
// The page's fullscreen element appeared or went away.
struct PageFullscreenChanged {
  bool fullscreen = false;
};
// A new document has replaced the previous one in the web view.
struct DocumentStarted {
  std::string url;
};
// The engine's content process died and took the document with it.
struct ContentProcessGone {};
// A string the page posted through the global `ipc` object, with the posting page's URL.
struct IpcMessage {
  std::string url;
  std::string body;
};

using WebviewEvent = std::variant<PageCloseRequested, WebviewFocusChanged, PageFullscreenChanged, DragEnter, DragOver,
                                  DragDrop, DragLeave, IpcMessage, DocumentStarted, ContentProcessGone>;

}  // namespace questry::shell
