// Loaded by the engine into every web process of the program. Each document gets its global
// `ipc` object and its keyed channel, bound to that document; what a document posts reaches
// the host with the document's own origin and id, read from the engine, so the page can forge
// neither, and the host's answers come back into that document only. Its print asks first.
#include <webkit2/webkit-web-extension.h>

#include "document_binding.hpp"
#include "page_channel.hpp"
#include "print_guard.hpp"

namespace {

using questry::shell::gtk::DocumentBinding;

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  const auto binding = DocumentBinding::for_new_window(page, frame);
  questry::shell::gtk::install_page_channel(binding, context);
  questry::shell::gtk::install_print_guard(binding, context);
  g_object_unref(context);
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(questry::shell::gtk::on_page_message), nullptr);
}

}  // namespace

// The host hands over the keyed channel's script, the one text that holds the invoke key.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                              const GVariant* data) {
  if (data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE_STRING)) {
    questry::shell::gtk::set_keyed_channel_script(g_variant_get_string(const_cast<GVariant*>(data), nullptr));
  }
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}
