#include "shell/page_fullscreen.hpp"

namespace questry::shell {

bool PageFullscreen::page_changed(bool page_fullscreen, bool window_fullscreen) {
  // A second element taking over keeps what the window had before the first.
  if (page_fullscreen && !page_) own_before_page_ = window_fullscreen;
  page_ = page_fullscreen;
  return page_ || own_before_page_;
}

void PageFullscreen::window_set(bool fullscreen) {
  if (page_) own_before_page_ = fullscreen;
}

}  // namespace questry::shell
