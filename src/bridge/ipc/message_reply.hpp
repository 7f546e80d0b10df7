#pragma once
// How the answer to a posted message reaches the page: by script evaluation, or for large
// results through the response channel, whose fetch moves bytes without script text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bridge/channel/channel_queue.hpp"
#include "bridge/invoke.hpp"

namespace questry::bridge {

// What the answer of one posted message needs to know about its call.
struct MessageCall {
  std::string cmd;
  bool custom_protocol_ipc_blocked = false;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
};

// Delivers one body to callback `id` through the response channel.
using ResponseChannelSend = std::function<void(std::uint32_t id, ChannelBody body)>;

// The script to evaluate in the page, or nothing when the answer went to `send`.
std::optional<std::string> message_reply(const MessageCall& call, InvokeResponse response,
                                         const ResponseChannelSend& send);

}  // namespace questry::bridge
