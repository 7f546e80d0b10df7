#pragma once
// A question to the user over the page, in the program's look: a sentence and two buttons.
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

}  // namespace questry::shell::gtk
