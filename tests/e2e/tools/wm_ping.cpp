// Sends the window a window manager's ping (_NET_WM_PING) and prints, in microseconds, how
// long its UI thread took to answer; exits with 2 when no answer comes within 10 s.
//   wm_ping <window id>
#include <X11/Xlib.h>
#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wm_ping <window id>\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "wm_ping: cannot open the display\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  // The answer is sent to the root window for whoever listens there.
  XSelectInput(display, root, SubstructureNotifyMask);

  // The ping's timestamp is ours to choose; it tells our answer from a window manager's.
  const long cookie = static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(ping);
  event.xclient.data.l[1] = cookie;
  event.xclient.data.l[2] = static_cast<long>(window);
  const auto sent = std::chrono::steady_clock::now();
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);

  const auto deadline = sent + std::chrono::seconds(10);
  const int connection = ConnectionNumber(display);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent answer;
      XNextEvent(display, &answer);
      if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
          static_cast<Atom>(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == cookie) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - sent);
        std::printf("%lld\n", static_cast<long long>(elapsed.count()));
        XCloseDisplay(display);
        return 0;
      }
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(connection, &readable);
    timeval wait{0, 100'000};
    select(connection + 1, &readable, nullptr, nullptr, &wait);
  }
  std::fprintf(stderr, "wm_ping: no answer within 10 s\n");
  XCloseDisplay(display);
  return 2;
}
