#include "shell/gtk/gtk_save_dialog.hpp"

#include "shell/gtk/gtk_object_state.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* save_answer_key = "questry-save-answer";

// The answer, taken once: the dialog goes away after it.
void answer_once(GtkWidget* dialog, std::optional<std::filesystem::path> chosen) {
  auto* answer = state_of<SaveAnswer>(dialog, save_answer_key);
  if (!answer || !*answer) return;
  const SaveAnswer taken = std::move(*answer);
  *answer = nullptr;
  taken(std::move(chosen));
}

void on_response(GtkDialog* dialog, gint response, gpointer) {
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = path;
      g_free(path);
    }
  }
  answer_once(GTK_WIDGET(dialog), std::move(chosen));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget* dialog, gpointer) { answer_once(dialog, std::nullopt); }

}  // namespace

void ask_where_to_save(GtkWindow* parent, const std::filesystem::path& folder, const std::string& name,
                       SaveAnswer answer) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  *attach_state<SaveAnswer>(dialog, save_answer_key) = std::move(answer);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace questry::shell::gtk
