#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "bridge/channel/channel_queue.hpp"

namespace questry::bridge {

// What a command needs to reach its page after the call: script evaluation in the calling
// web view (callable from any thread), the application's queue for large bodies, and the
// origin of the calling document, the only one its parked bodies are handed to.
struct PageLink {
  std::function<void(std::string script)> evaluate;
  std::reference_wrapper<ChannelQueue> queue;
  std::string origin;
};

// The origin of a caller's URL as the host verified it; empty when it has none.
std::string origin_of(std::string_view url);

}  // namespace questry::bridge
