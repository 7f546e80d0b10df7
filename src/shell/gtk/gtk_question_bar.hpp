#pragma once
// A question to the user over the page, in the program's look: a sentence and two buttons,
// the accepting one in the accent colour.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace questry::shell::gtk {

enum class Reply { Accepted, Refused, Unanswered };

// `answer` runs exactly once: with the button the user chose, or Unanswered when the bar goes
// without (with its web view, for instance). The bar removes itself once answered. Show it
// with show_page_bar.
GtkWidget* question_bar(const std::string& question, const char* accept, const char* refuse,
                        std::function<void(Reply reply)> answer);

// A notice over the page with one button that dismisses it.
GtkWidget* notice_bar(const std::string& notice, const char* dismiss);

}  // namespace questry::shell::gtk
