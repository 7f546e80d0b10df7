#pragma once
// Find in page: a small bar over the top of the page. Typing searches it, Enter and F3 go to
// the next match, Shift+Enter and Shift+F3 to the previous one, Escape closes the bar and
// clears the highlight.
#include <webkit2/webkit2.h>

namespace questry::shell::gtk {

enum class FindDirection { Next, Previous };

// Opens the bar, or puts the keyboard in it when it is open, with the text last searched.
void open_find_bar(WebKitWebView* view);
// Goes to the next or previous match of the text searched; without one, opens the bar.
void find_again(WebKitWebView* view, FindDirection direction);

}  // namespace questry::shell::gtk
