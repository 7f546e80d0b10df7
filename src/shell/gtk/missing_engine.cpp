#include "shell/gtk/missing_engine.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace questry::shell::gtk {
namespace {

// The dialog's lines around its one link; the engine missing here is WebKitGTK, which the
// distribution's package brings.
constexpr const char* missing_line = "Could not find the WebKitGTK web engine.";
constexpr const char* install_line =
    "Make sure it is installed (on Debian and Ubuntu: sudo apt install libwebkit2gtk-4.1-0) or see ";
constexpr const char* engine_page = "https://webkitgtk.org/";
constexpr const char* where_line =
    "It must be installed for the whole system, where the package puts it; a copy elsewhere is not used.";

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
  gchar* content = g_markup_printf_escaped("%s\n\n%s<a href=\"%s\">%s</a>\n\n%s\n", missing_line, install_line,
                                           engine_page, engine_page, where_line);
  gtk_message_dialog_set_markup(GTK_MESSAGE_DIALOG(dialog), content);
  g_free(content);
  // Also for whoever started the program from a terminal or reads its log.
  std::fprintf(stderr, "%s\n%s%s\n%s\n", missing_line, install_line, engine_page, where_line);
  connect_links(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog)), nullptr);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace questry::shell::gtk
