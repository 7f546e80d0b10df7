#include "return_notice.hpp"

#include "document_binding.hpp"

namespace questry::shell::gtk {
namespace {

// Only `persisted` page shows are returns; the first show is the new document's own.
constexpr const char* watch_script =
    "(function (returned) {"
    "  addEventListener('pageshow', (event) => { if (event.persisted) returned(); }, true);"
    "})";

void on_returned(gpointer data) {
  const auto binding = DocumentBinding::find(reinterpret_cast<std::uintptr_t>(data));
  if (!binding || !binding->current()) return;
  webkit_web_page_send_message_to_view(binding->page(),
                                       webkit_user_message_new("document-shown", g_variant_new_uint64(binding->id())),
                                       nullptr, nullptr, nullptr);
}

}  // namespace

void notify_returns(std::uint64_t document, JSCContext* bridge_context) {
  static_assert(sizeof(std::uintptr_t) >= sizeof(std::uint64_t), "a document id travels as the callback's data");
  JSCValue* returned = jsc_value_new_function(bridge_context, nullptr, G_CALLBACK(on_returned),
                                              reinterpret_cast<gpointer>(static_cast<std::uintptr_t>(document)),
                                              nullptr, G_TYPE_NONE, 0);
  JSCValue* watch = jsc_context_evaluate(bridge_context, watch_script, -1);
  g_object_unref(jsc_value_function_call(watch, JSC_TYPE_VALUE, returned, G_TYPE_NONE));
  jsc_context_clear_exception(bridge_context);
  g_object_unref(watch);
  g_object_unref(returned);
}

}  // namespace questry::shell::gtk
