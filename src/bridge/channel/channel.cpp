/*
 * Numbers the messages of a stream and evaluates one script per message in the calling document.
 * Copies share the counter through Stream, whose destruction ends the stream.
 */
#include "bridge/channel/channel.hpp"

#include <atomic>

#include "bridge/channel/delivery.hpp"
#include "bridge/ipc/callback_script.hpp"

namespace questry::bridge {

struct Channel::Stream {
  std::uint32_t id;
  PageLink page;
  std::atomic<std::uint32_t> next_index{0};

  Stream(std::uint32_t stream_id, PageLink link) : id(stream_id), page(std::move(link)) {}
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  // Runs on whichever thread drops the last copy. After sends 0, 1 and 2 the marker's index is 3.
  ~Stream() {
    page.evaluate(run_callback_script(id, "{ end: true, index: " + std::to_string(next_index.load()) + " }"));
  }
};

Channel::Channel(std::uint32_t id, PageLink page) : stream_(std::make_shared<Stream>(id, std::move(page))) {}

std::uint32_t Channel::id() const { return stream_->id; }

void Channel::send(ChannelBody body) const {
  // The atomic increment gives concurrent senders distinct indexes.
  const std::string index = std::to_string(stream_->next_index.fetch_add(1));
  stream_->page.evaluate(delivery_script(stream_->id, std::move(body), stream_->page, [&](std::string_view value) {
    return "{ message: " + std::string(value) + ", index: " + index + " }";
  }));
}

}  // namespace questry::bridge
