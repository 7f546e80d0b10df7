#include "print_guard.hpp"

#include <string>
#include <string_view>

namespace questry::shell::gtk {

extern const std::string_view print_guard_script;

namespace {

using BindingRef = std::shared_ptr<DocumentBinding>;

// A print waiting for the host's word: the document that asked and its way to print.
struct AskedPrint {
  BindingRef binding;
  JSCValue* print_now;
};

void on_host_answer(GObject* page, GAsyncResult* result, gpointer data) {
  auto* asked = static_cast<AskedPrint*>(data);
  WebKitUserMessage* answer = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr);
  if (answer && g_strcmp0(webkit_user_message_get_name(answer), "print-granted") == 0 && asked->binding->current()) {
    g_object_unref(jsc_value_function_call(asked->print_now, G_TYPE_NONE));
    jsc_context_clear_exception(jsc_value_get_context(asked->print_now));
  }
  if (answer) g_object_unref(answer);
  g_object_unref(asked->print_now);
  delete asked;
}

void ask_to_print(JSCValue* print_now, gpointer data) {
  const BindingRef& binding = *static_cast<BindingRef*>(data);
  if (!binding->current() || !jsc_value_is_function(print_now)) return;
  if (!binding->has_transient_activation()) {
    webkit_web_page_send_message_to_view(binding->page(), webkit_user_message_new("print-refused", nullptr), nullptr,
                                         nullptr, nullptr);
    return;
  }
  auto* asked = new AskedPrint{binding, JSC_VALUE(g_object_ref(print_now))};
  webkit_web_page_send_message_to_view(binding->page(), webkit_user_message_new("print-asked", nullptr), nullptr,
                                       on_host_answer, asked);
}

}  // namespace

void install_print_guard(const BindingRef& binding, JSCContext* page_context) {
  JSCValue* ask_function =
      jsc_value_new_function(page_context, nullptr, G_CALLBACK(ask_to_print), new BindingRef(binding),
                             [](gpointer data) { delete static_cast<BindingRef*>(data); }, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  const std::string installer(print_guard_script);
  JSCValue* install = jsc_context_evaluate(page_context, installer.c_str(), static_cast<gssize>(installer.size()));
  g_object_unref(jsc_value_function_call(install, JSC_TYPE_VALUE, ask_function, G_TYPE_NONE));
  jsc_context_clear_exception(page_context);
  g_object_unref(install);
  g_object_unref(ask_function);
}

}  // namespace questry::shell::gtk
