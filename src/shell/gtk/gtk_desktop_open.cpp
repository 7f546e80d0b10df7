// The opener's desktop operations: GIO's default handlers, programs started from an argument
// vector, and the file manager's D-Bus interface. Nothing here goes through a shell.
#include <gio/gio.h>

#include <memory>

#include "shell/gtk/gtk_desktop_open.hpp"
#include "shell/gtk/gtk_platform.hpp"

namespace questry::shell::gtk {
namespace {

constexpr const char* file_manager_name = "org.freedesktop.FileManager1";
constexpr const char* file_manager_path = "/org/freedesktop/FileManager1";

struct GFreeDeleter {
  void operator()(void* memory) const { g_free(memory); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

// Takes the error over; its message is the failure's text.
Error taken_error(GError* error) {
  Error taken{error != nullptr ? error->message : "unknown error"};
  g_clear_error(&error);
  return taken;
}

Result<std::string> uri_of(const OpenTarget& target) {
  if (target.kind == OpenTarget::Kind::Url) return target.text;
  GText uri(g_filename_to_uri(target.text.c_str(), nullptr, nullptr));
  if (!uri) return fail("Failed to convert path to file:// url");
  return std::string(uri.get());
}

// Without a file manager that answers, the folder itself is opened; when that fails too
// there is nothing left to try, and the command has already succeeded.
void open_folder(const std::string& folder) {
  if (const GText uri{g_filename_to_uri(folder.c_str(), nullptr, nullptr)}) {
    g_app_info_launch_default_for_uri(uri.get(), nullptr, nullptr);
  }
}

void open_folder_unless_shown(GObject* bus, GAsyncResult* result, gpointer folder_text) {
  const std::unique_ptr<std::string> folder(static_cast<std::string*>(folder_text));
  GError* error = nullptr;
  if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)) {
    g_variant_unref(reply);
    return;
  }
  g_clear_error(&error);
  open_folder(*folder);
}

}  // namespace

Result<void> open_with_desktop_handler(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::unexpected(taken_error(error));
  return {};
}

Result<void> GtkPlatform::open_with_default_handler(const OpenTarget& target) {
  const auto uri = uri_of(target);
  if (!uri) return std::unexpected(uri.error());
  return open_with_desktop_handler(*uri);
}

Result<void> GtkPlatform::open_with_program(const std::string& program, const OpenTarget& target) {
  const GText found(g_find_program_in_path(program.c_str()));
  if (!found) return fail("unknown program " + program);
  // The program's own argument vector: the target is one argument whatever it contains.
  std::string target_text = target.text;
  char* argv[] = {found.get(), target_text.data(), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib reaps the child itself.
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
    return std::unexpected(taken_error(error));
  }
  return {};
}

Result<void> GtkPlatform::reveal_in_file_manager(const FolderSelection& selection) {
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  for (const auto& item : selection.items) {
    const auto uri = uri_of({OpenTarget::Kind::Path, item});
    if (!uri) {
      g_variant_builder_clear(&items);
      return std::unexpected(uri.error());
    }
    g_variant_builder_add(&items, "s", uri->c_str());
  }
  GVariant* arguments = g_variant_ref_sink(g_variant_new("(ass)", &items, ""));
  // The reply comes back on the UI thread's loop, whichever thread asked.
  post([arguments, folder = selection.folder] {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus == nullptr) {
      g_variant_unref(arguments);
      open_folder(folder);
      return;
    }
    g_dbus_connection_call(bus, file_manager_name, file_manager_path, file_manager_name, "ShowItems", arguments,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, open_folder_unless_shown,
                           new std::string(folder));
    g_variant_unref(arguments);
    g_object_unref(bus);
  });
  return {};
}

}  // namespace questry::shell::gtk
