#pragma once
// A body fed to a BodyCollector as the engine's stream hands one over: each read fills at
// most `chunk` bytes of the room it is given, until the body ends or the collector says stop.
// Header-only, so the fuzz targets can use it too.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "shell/body_collector.hpp"
#include "shell/platform/custom_protocol.hpp"

namespace questry::testing {

struct FedBody {
  // The whole body, or BodyTooLarge.
  shell::BodyRead read;
  // How much of the body was read before reading stopped.
  std::size_t consumed = 0;
  // The furthest any read was let write, counted from the start of the body.
  std::size_t furthest_room = 0;
  std::size_t most_held = 0;
};

inline FedBody feed_body(std::string_view body, std::size_t limit, std::size_t chunk) {
  shell::BodyCollector collector(limit);
  FedBody fed{std::string(), 0, 0, 0};
  while (true) {
    const std::size_t held = collector.size();
    const auto room = collector.room(chunk);
    fed.furthest_room = std::max(fed.furthest_room, held + room.size());
    const std::size_t count = std::min(room.size(), body.size() - fed.consumed);
    std::memcpy(room.data(), body.data() + fed.consumed, count);
    fed.consumed += count;
    if (count == 0) {
      fed.read = collector.take();
      return fed;
    }
    if (!collector.commit(count)) {
      fed.read = shell::BodyTooLarge{};
      return fed;
    }
    fed.most_held = std::max(fed.most_held, collector.size());
  }
}

}  // namespace questry::testing
