#include "shell/gtk/gtk_question_bar.hpp"

#include "shell/gtk/gtk_deliberate_click.hpp"
#include "shell/gtk/gtk_object_state.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* question_answer_key = "questry-question-answer";

struct Answer {
  std::function<void(Reply)> give;
};

// Taken once: whichever comes first, a button or the bar's end, answers.
void answer_once(GtkWidget* bar, Reply reply) {
  Answer* answer = state_of<Answer>(bar, question_answer_key);
  if (!answer || !answer->give) return;
  const auto give = std::move(answer->give);
  answer->give = nullptr;
  give(reply);
}

void on_button(GtkButton* button, gpointer bar) {
  const auto reply = static_cast<Reply>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), question_answer_key)));
  answer_once(GTK_WIDGET(bar), reply);
  // The click took the keys to the button; answered, they go back to the page under the bar.
  GtkWidget* overlay = gtk_widget_get_ancestor(GTK_WIDGET(bar), GTK_TYPE_OVERLAY);
  GtkWidget* page = overlay ? gtk_bin_get_child(GTK_BIN(overlay)) : nullptr;
  gtk_widget_destroy(GTK_WIDGET(bar));
  if (page) gtk_widget_grab_focus(page);
}

void on_bar_destroy(GtkWidget* bar, gpointer) { answer_once(bar, Reply::Unanswered); }

// Buttons go from the right edge leftwards, in the order they are added.
void add_answer_button(GtkWidget* bar, const char* label, Reply reply, const char* style_class) {
  GtkWidget* button = gtk_button_new_with_label(label);
  gtk_style_context_add_class(gtk_widget_get_style_context(button), style_class);
  g_object_set_data(G_OBJECT(button), question_answer_key, GINT_TO_POINTER(static_cast<int>(reply)));
  g_signal_connect(button, "clicked", G_CALLBACK(on_button), bar);
  if (reply == Reply::Accepted) require_deliberate_click(button);
  gtk_box_pack_end(GTK_BOX(bar), button, FALSE, FALSE, 0);
}

GtkWidget* bar_with_text(const std::string& text, std::function<void(Reply reply)> answer) {
  GtkWidget* bar = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  attach_state<Answer>(bar, question_answer_key)->give = std::move(answer);
  g_signal_connect(bar, "destroy", G_CALLBACK(on_bar_destroy), nullptr);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_box_pack_start(GTK_BOX(bar), label, TRUE, TRUE, 0);
  return bar;
}

}  // namespace

GtkWidget* question_bar(const std::string& question, const char* accept, const char* refuse,
                        std::function<void(Reply reply)> answer) {
  GtkWidget* bar = bar_with_text(question, std::move(answer));
  add_answer_button(bar, accept, Reply::Accepted, "questry-primary");
  add_answer_button(bar, refuse, Reply::Refused, "questry-secondary");
  return bar;
}

GtkWidget* notice_bar(const std::string& notice, const char* dismiss) {
  GtkWidget* bar = bar_with_text(notice, [](Reply) {});
  add_answer_button(bar, dismiss, Reply::Refused, "questry-secondary");
  return bar;
}

}  // namespace questry::shell::gtk
