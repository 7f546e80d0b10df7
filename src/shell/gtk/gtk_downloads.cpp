#include "shell/gtk/gtk_downloads.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "shell/download_name.hpp"
#include "shell/gtk/gtk_user_gesture.hpp"
#include "os/known_folders.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* download_key = "questry-download";

std::optional<std::string> environment_variable(std::string_view name) {
  const gchar* value = g_getenv(std::string(name).c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The user's download folder, or the home folder when there is none.
std::optional<std::filesystem::path> first_folder() {
  std::error_code error;
  if (auto downloads = os::base_folder(os::BaseFolder::Downloads, environment_variable);
      downloads && std::filesystem::is_directory(*downloads, error)) {
    return downloads;
  }
  return os::base_folder(os::BaseFolder::Home, environment_variable);
}

// The dialog's answer, taken once: the dialog goes away after it.
WebKitDownload* take_download(GtkWidget* dialog) {
  return static_cast<WebKitDownload*>(g_object_steal_data(G_OBJECT(dialog), download_key));
}

void on_response(GtkDialog* dialog, gint response, gpointer) {
  WebKitDownload* download = take_download(GTK_WIDGET(dialog));
  if (!download) return;
  gchar* uri = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(dialog)) : nullptr;
  if (uri) {
    // The dialog has asked before accepting the name of a file that exists; refusing to
    // overwrite would now make the engine fail the download and delete the chosen file.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(download);
  }
  g_object_unref(download);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Gone unanswered, e.g. with the program's window.
void on_dialog_destroy(GtkWidget* dialog, gpointer) {
  if (WebKitDownload* download = take_download(dialog)) {
    webkit_download_cancel(download);
    g_object_unref(download);
  }
}

// Answered later, from the dialog: the download waits until then.
gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested_name, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* toplevel = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  if (!toplevel || !GTK_IS_WINDOW(toplevel)) {
    webkit_download_cancel(download);
    return TRUE;
  }
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("Save File", GTK_WINDOW(toplevel), GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  // Not modal: the page stays usable, and the window can still be closed, which takes the
  // dialog with it and cancels the download.
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (const auto folder = first_folder()) gtk_file_chooser_set_current_folder(chooser, folder->c_str());
  gtk_file_chooser_set_current_name(chooser, safe_download_name(suggested_name ? suggested_name : "").c_str());
  g_object_set_data(G_OBJECT(dialog), download_key, g_object_ref(download));
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_dialog_destroy), nullptr);
  gtk_widget_show(dialog);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view || !take_user_gesture(view)) {
    // Cancelled before it has a destination, so nothing is written or replaced.
    const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
    std::fprintf(stderr, "download refused, the user did not start it: %s\n", uri ? uri : "");
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
}

}  // namespace

void guard_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace questry::shell::gtk
