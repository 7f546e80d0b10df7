#pragma once
// A question to the user over the page, in the program's look: a sentence and two buttons.
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace questry::shell::gtk {

// `answer` runs exactly once: true for the accepting button, false for the refusing one or
// when the bar goes unanswered (with its web view, for instance). The bar removes itself
// once answered. Show it with show_page_bar.
GtkWidget* question_bar(const std::string& question, const char* accept, const char* refuse,
                        std::function<void(bool accepted)> answer);

}  // namespace questry::shell::gtk
