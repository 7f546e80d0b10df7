#pragma once
// A page element's fullscreen (a video) is lent to it by the window: when the element leaves
// it, the window returns to the fullscreen state of its own, and only that state is the
// window's — the one saved at exit and restored at the next start.
namespace questry::shell {

class PageFullscreen {
 public:
  // A page element entered or left fullscreen while the window showed `window_fullscreen`;
  // returns whether the window is to be fullscreen now.
  bool page_changed(bool page_fullscreen, bool window_fullscreen);
  // The window itself was set fullscreen or back (a command, a restore). While an element
  // holds the fullscreen, that is where the window returns to afterwards.
  void window_set(bool fullscreen);
  // The window's own fullscreen, given what it shows now.
  bool own(bool window_fullscreen) const { return page_ ? own_before_page_ : window_fullscreen; }

 private:
  bool page_ = false;
  bool own_before_page_ = false;
};

}  // namespace questry::shell
