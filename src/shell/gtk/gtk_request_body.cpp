#include "shell/gtk/gtk_request_body.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "shell/body_collector.hpp"

namespace questry::shell::gtk {
namespace {

constexpr std::string_view unreadable = "failed to read the request body: ";
constexpr std::size_t chunk_bytes = std::size_t{256} << 10;
// What one loop turn takes on the spot: copying it costs well under a millisecond, so input
// and window events get their turns between the slices of a large body.
constexpr std::size_t slice_bytes = std::size_t{1} << 20;

// One body being read. Owns itself from start() until it hands over what it read.
class BodyReading {
 public:
  static void start(GInputStream* stream, std::size_t limit, std::function<void(BodyRead)> done) {
    (new BodyReading(stream, limit, std::move(done)))->take_a_slice();
  }

 private:
  BodyReading(GInputStream* stream, std::size_t limit, std::function<void(BodyRead)> done)
      : stream_(stream),
        collected_(limit),
        done_(std::move(done)),
        pollable_(G_IS_POLLABLE_INPUT_STREAM(stream) && g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(stream))) {}
  BodyReading(const BodyReading&) = delete;
  BodyReading& operator=(const BodyReading&) = delete;
  ~BodyReading() { g_object_unref(stream_); }

  // Takes what the stream holds now, up to a slice, then leaves the rest to a read that
  // finishes on a later loop turn.
  void take_a_slice() {
    for (std::size_t taken = 0; pollable_ && taken < slice_bytes;) {
      const auto room = collected_.room(chunk_bytes);
      GError* error = nullptr;
      const gssize count = g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(stream_), room.data(),
                                                                    room.size(), nullptr, &error);
      if (count < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
        g_error_free(error);
        break;
      }
      if (!went_on(count, error)) return;
      taken += static_cast<std::size_t>(count);
    }
    const auto room = collected_.room(chunk_bytes);
    g_input_stream_read_async(stream_, room.data(), room.size(), G_PRIORITY_DEFAULT, nullptr, on_read, this);
  }

  static void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* reading = static_cast<BodyReading*>(data);
    GError* error = nullptr;
    const gssize count = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, &error);
    if (reading->went_on(count, error)) reading->take_a_slice();
  }

  // Keeps the `count` bytes of the last read; false once the reading is over and gone.
  bool went_on(gssize count, GError* error) {
    if (count < 0) {
      std::string why = std::string(unreadable) + error->message;
      g_error_free(error);
      finish(Error{std::move(why)});
      return false;
    }
    if (count == 0) {
      finish(collected_.take());
      return false;
    }
    if (!collected_.commit(static_cast<std::size_t>(count))) {
      finish(BodyTooLarge{});
      return false;
    }
    return true;
  }

  // The stream and the buffers are let go before the handler runs.
  void finish(BodyRead read) {
    auto done = std::move(done_);
    delete this;
    done(std::move(read));
  }

  GInputStream* stream_;
  BodyCollector collected_;
  std::function<void(BodyRead)> done_;
  const bool pollable_;
};

}  // namespace

RequestBody request_body(WebKitURISchemeRequest* request) {
  // Held and let go on the UI thread, where bodies are read.
  std::shared_ptr<WebKitURISchemeRequest> held(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                               [](WebKitURISchemeRequest* owned) { g_object_unref(owned); });
  return [held](std::size_t limit, std::function<void(BodyRead)> done) {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(held.get());
    if (!stream) return done(std::string());
    BodyReading::start(stream, limit, std::move(done));
  };
}

}  // namespace questry::shell::gtk
