#pragma once
#include <functional>
#include <string>

#include "bridge/channel/channel_queue.hpp"

namespace questry::bridge {

// What a command needs to reach its page after the call: script evaluation in the calling
// web view (callable from any thread) and the application's queue for large bodies.
struct PageLink {
  std::function<void(std::string script)> evaluate;
  std::reference_wrapper<ChannelQueue> queue;
};

}  // namespace questry::bridge
