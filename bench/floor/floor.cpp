// The bare engine doing the program's work and nothing more: one window of the program's size,
// one web view, one custom scheme answering a fixed body, one script message handler that
// answers by evaluating script, and one that answers with the message's reply, a round trip
// the engine settles by itself. The benchmarks compare the program with it.
//
//   questry-bench-floor <start url>
//
// floor://localhost/big answers 10,000,000 bytes; any other floor:// path answers "1.0.0" as
// JSON. A message posted to window.webkit.messageHandlers.floor is handed back to the page as
// window.__floorAnswer(<message>). A message posted to window.webkit.messageHandlers.floorReply
// settles its promise with the message itself.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace {

constexpr gsize big_body_bytes = 10'000'000;
constexpr char small_body[] = "\"1.0.0\"";

GBytes* big_body() {
  static GBytes* body = [] {
    auto* bytes = static_cast<char*>(g_malloc(big_body_bytes));
    for (gsize i = 0; i < big_body_bytes; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    return g_bytes_new_take(bytes, big_body_bytes);
  }();
  return body;
}

void answer(WebKitURISchemeRequest* request, gpointer) {
  const bool big = std::strcmp(webkit_uri_scheme_request_get_path(request), "/big") == 0;
  GBytes* body = big ? g_bytes_ref(big_body()) : g_bytes_new_static(small_body, sizeof small_body - 1);
  const gsize length = g_bytes_get_size(body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  const char* content_type = big ? "application/octet-stream" : "application/json";
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  webkit_uri_scheme_response_set_content_type(response, content_type);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
  JSCValue* value = webkit_javascript_result_get_js_value(message);
  char* json = jsc_value_to_json(value, 0);
  const std::string script = std::string("window.__floorAnswer(") + (json ? json : "null") + ")";
  g_free(json);
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer) {
  webkit_script_message_reply_return_value(reply, message);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) {
    g_printerr("usage: %s <start url>\n", argv[0]);
    return 2;
  }

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "floor", answer, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "floor");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "floor");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1320, 860);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new_with_context(context);
  WebKitUserContentManager* messages = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
  g_signal_connect(messages, "script-message-received::floor", G_CALLBACK(on_message), view);
  webkit_user_content_manager_register_script_message_handler(messages, "floor");
  g_signal_connect(messages, "script-message-with-reply-received::floorReply", G_CALLBACK(on_message_with_reply),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(messages, "floorReply", nullptr);

  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
