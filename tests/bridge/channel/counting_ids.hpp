#pragma once
#include <atomic>
#include <memory>

#include "bridge/channel/channel_queue.hpp"

namespace questry::bridge {

// Data ids 0, 1, 2, …: tests can name the body they parked.
inline ChannelQueue::RandomId counting_ids() {
  return [next = std::make_shared<std::atomic<std::uint32_t>>(0)] { return next->fetch_add(1); };
}

}  // namespace questry::bridge
