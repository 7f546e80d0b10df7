#include "shell/gtk/gtk_scheme.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <utility>

#include "shell/gtk/gtk_request_body.hpp"

namespace questry::shell::gtk {
namespace {

HeaderList request_headers(WebKitURISchemeRequest* request) {
  HeaderList headers;
  SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!soup_headers) return headers;
  SoupMessageHeadersIter iterator;
  soup_message_headers_iter_init(&iterator, soup_headers);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iterator, &name, &value)) headers.emplace_back(name, value);
  return headers;
}

// Owns the engine request until it is answered on the UI thread.
class PendingRequest {
 public:
  explicit PendingRequest(WebKitURISchemeRequest* request) : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  // The one reference travels to the UI thread: the engine object is never released on a worker.
  ~PendingRequest() {
    if (request_) finish_on_ui_thread(request_, std::nullopt);
  }

  // Only the first answer counts.
  void answer(ProtocolResponse response) {
    if (request_) finish_on_ui_thread(std::exchange(request_, nullptr), std::move(response));
  }

 private:
  struct Delivery {
    WebKitURISchemeRequest* request;
    std::optional<ProtocolResponse> response;
  };

  static void finish_on_ui_thread(WebKitURISchemeRequest* request, std::optional<ProtocolResponse> response) {
    auto* delivery = new Delivery{request, std::move(response)};
    // Commands answered while the request is being handled finish at once, without a trip
    // through the event loop.
    if (g_main_context_is_owner(g_main_context_default())) {
      deliver(delivery);
    } else {
      g_idle_add_full(G_PRIORITY_DEFAULT, deliver, delivery, nullptr);
    }
  }

  static gboolean deliver(gpointer data) {
    std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
    if (delivery->response) {
      finish(delivery->request, *delivery->response);
    } else {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "the host gave no answer");
      webkit_uri_scheme_request_finish_error(delivery->request, error);
      g_error_free(error);
    }
    g_object_unref(delivery->request);
    return G_SOURCE_REMOVE;
  }

  static void finish(WebKitURISchemeRequest* request, ProtocolResponse& response) {
    const auto size = static_cast<gint64>(response.body.size());
    auto* body = new std::string(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer owned) { delete static_cast<std::string*>(owned); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, size);
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(answer, response.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
      // The engine reads the type from here; the header map alone leaves it unreadable to pages.
      if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
        webkit_uri_scheme_response_set_content_type(answer, value.c_str());
      }
    }
    webkit_uri_scheme_response_set_http_headers(answer, headers);
    webkit_uri_scheme_request_finish_with_response(request, answer);
    g_object_unref(answer);
  }

  WebKitURISchemeRequest* request_;
};

}  // namespace

void serve_scheme_request(WebKitURISchemeRequest* request, const ProtocolHandler& handler) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  ProtocolRequest incoming{method ? method : "GET", webkit_uri_scheme_request_get_uri(request),
                           request_headers(request), request_body(request)};
  auto pending = std::make_shared<PendingRequest>(request);
  handler(std::move(incoming), [pending](ProtocolResponse response) { pending->answer(std::move(response)); });
}

}  // namespace questry::shell::gtk
