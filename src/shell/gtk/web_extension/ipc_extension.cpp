// Loaded by the engine into every web process of the program. It gives each frame its global
// `ipc` object and sends what the frame posts to the UI process together with that frame's
// own URL, read from the engine: the page cannot forge it, and a message from an iframe is
// never taken for one of its parent document.
#include <webkit2/webkit-web-extension.h>

#include <string>
#include <string_view>

namespace questry::shell::gtk {
extern const std::string_view ipc_object_script;
}

namespace {

struct Poster {
  WebKitWebPage* page;  // weak: cleared when the page goes
  WebKitFrame* frame;   // owned reference
};

void free_poster(gpointer data) {
  auto* poster = static_cast<Poster*>(data);
  if (poster->page) g_object_remove_weak_pointer(G_OBJECT(poster->page), reinterpret_cast<gpointer*>(&poster->page));
  g_object_unref(poster->frame);
  delete poster;
}

void post_message(const char* text, gpointer data) {
  auto* poster = static_cast<Poster*>(data);
  if (!poster->page || !text) return;
  const char* uri = webkit_frame_get_uri(poster->frame);
  WebKitUserMessage* message = webkit_user_message_new("ipc", g_variant_new("(ss)", uri ? uri : "", text));
  webkit_web_page_send_message_to_view(poster->page, message, nullptr, nullptr, nullptr);
}

void install_ipc(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  auto* poster = new Poster{page, WEBKIT_FRAME(g_object_ref(frame))};
  g_object_add_weak_pointer(G_OBJECT(page), reinterpret_cast<gpointer*>(&poster->page));
  JSCValue* post = jsc_value_new_function(context, nullptr, G_CALLBACK(post_message), poster, free_poster, G_TYPE_NONE,
                                          1, G_TYPE_STRING);
  const std::string installer(questry::shell::gtk::ipc_object_script);
  JSCValue* install = jsc_context_evaluate(context, installer.c_str(), static_cast<gssize>(installer.size()));
  JSCValue* result = jsc_value_function_call(install, JSC_TYPE_VALUE, post, G_TYPE_NONE);
  g_object_unref(result);
  g_object_unref(install);
  g_object_unref(post);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(install_ipc), nullptr);
}
