#include "shell/gtk/x11_frame_extents.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <poll.h>

#include <chrono>

namespace questry::shell::gtk {
namespace {

// Long enough for any live window manager, short enough not to be felt at start-up.
constexpr std::chrono::milliseconds answer_timeout{300};

struct PropertyMatch {
  Window window;
  Atom property;
};

Bool is_extents_change(Display*, XEvent* event, XPointer argument) {
  const auto* match = reinterpret_cast<const PropertyMatch*>(argument);
  return event->type == PropertyNotify && event->xproperty.window == match->window &&
         event->xproperty.atom == match->property;
}

std::optional<FrameExtents> read_extents(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                        &remaining, &data);
  std::optional<FrameExtents> extents;
  if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    extents = FrameExtents{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                           static_cast<std::int32_t>(values[2]), static_cast<std::int32_t>(values[3])};
  }
  if (data) XFree(data);
  return extents;
}

}  // namespace

std::optional<FrameExtents> request_frame_extents(GdkWindow* window) {
  if (!GDK_IS_X11_WINDOW(window)) return std::nullopt;
  GdkScreen* screen = gdk_window_get_screen(window);
  if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS"))) {
    return std::nullopt;
  }
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const Window xid = GDK_WINDOW_XID(window);
  const Atom extents_atom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (auto known = read_extents(display, xid, extents_atom)) return known;

  XWindowAttributes attributes;
  XGetWindowAttributes(display, xid, &attributes);
  XSelectInput(display, xid, attributes.your_event_mask | PropertyChangeMask);

  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xid;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);

  PropertyMatch match{xid, extents_atom};
  const auto deadline = std::chrono::steady_clock::now() + answer_timeout;
  while (true) {
    XEvent event;
    // Only the matching notification leaves the queue; everything else stays for GDK.
    if (XCheckIfEvent(display, &event, is_extents_change, reinterpret_cast<XPointer>(&match))) {
      return read_extents(display, xid, extents_atom);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return read_extents(display, xid, extents_atom);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

}  // namespace questry::shell::gtk
