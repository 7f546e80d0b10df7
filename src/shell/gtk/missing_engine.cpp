#include "shell/gtk/missing_engine.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <string>

namespace questry::shell::gtk {
namespace {

constexpr const char* download_page = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";

gboolean open_link(GtkLabel*, const gchar* uri, gpointer) {
  // The dialog stays open; the default handler shows the page.
  g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  return TRUE;
}

void connect_links(GtkWidget* widget, gpointer) {
  if (GTK_IS_LABEL(widget)) g_signal_connect(widget, "activate-link", G_CALLBACK(open_link), nullptr);
  if (GTK_IS_CONTAINER(widget)) gtk_container_foreach(GTK_CONTAINER(widget), connect_links, nullptr);
}

}  // namespace

bool engine_processes_present() {
  for (const char* process : {"WebKitWebProcess", "WebKitNetworkProcess"}) {
    const std::string path = std::string(QUESTRY_WEBKIT_PROCESS_DIR) + "/" + process;
    if (access(path.c_str(), X_OK) != 0) return false;
  }
  return true;
}

void run_missing_engine_dialog() {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, nullptr);
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  // GTK 3 message dialogs no longer show their type's icon by themselves.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG));
  G_GNUC_END_IGNORE_DEPRECATIONS
  gchar* content = g_markup_printf_escaped(
      "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from <a href=\"%s\">%s</a>\n\n"
      "You may have it installed on another user account, but it is not available for this one.\n",
      download_page, download_page);
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), content);
  g_free(content);
  connect_links(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog)), nullptr);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace questry::shell::gtk
