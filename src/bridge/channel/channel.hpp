#pragma once
// A stream of values from a command to one page callback, alive after the invoke returned.
#include <cstdint>
#include <memory>

#include "bridge/channel/channel_queue.hpp"
#include "bridge/channel/page_link.hpp"

namespace questry::bridge {

// Copies share one stream. When the last copy goes, the page gets the end marker with the
// number of messages sent, so that it knows when the stream is complete.
class Channel {
 public:
  Channel(std::uint32_t id, PageLink page);

  std::uint32_t id() const;
  // Callable from any thread; each message carries its index, since concurrent sends may
  // reach the page in either order.
  void send(ChannelBody body) const;

 private:
  struct Stream;
  std::shared_ptr<Stream> stream_;
};

}  // namespace questry::bridge
