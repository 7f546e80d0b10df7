#pragma once
#include <cstdint>

#include "bridge/channel/channel_queue.hpp"
#include "bridge/channel/page_link.hpp"

namespace questry::bridge {

// Answers a posted message's call through callback `id` with the value itself: no index,
// and no end marker.
void send_on_response_channel(const PageLink& page, std::uint32_t id, ChannelBody body);

}  // namespace questry::bridge
