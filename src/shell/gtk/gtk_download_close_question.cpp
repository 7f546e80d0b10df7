#include "shell/gtk/gtk_download_close_question.hpp"

#include "shell/gtk/gtk_downloads.hpp"

namespace questry::shell::gtk {
namespace {

enum Answer { keep_downloading = 1, close_and_cancel = 2 };

}  // namespace

bool confirm_close_while_downloading(GtkWindow* window) {
  // Closing again while the question is open waits for its answer.
  static bool asking = false;
  if (asking) return false;
  if (downloads_writing_in(window).empty()) return true;
  GtkWidget* dialog = gtk_message_dialog_new(window, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Downloads are still running");
  gtk_window_set_title(GTK_WINDOW(dialog), "Downloads in progress");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                           "Closing the window cancels them, and their files are not saved.");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Close and Cancel", close_and_cancel, "_Keep Downloading",
                         keep_downloading, nullptr);
  // Keeping is what loses nothing.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), keep_downloading);
  asking = true;
  const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
  asking = false;
  gtk_widget_destroy(dialog);
  if (answer != close_and_cancel) return false;
  // Those that finished while the question was open are no longer cancelled.
  for (WebKitDownload* download : downloads_writing_in(window)) cancel_download(download);
  return true;
}

}  // namespace questry::shell::gtk
