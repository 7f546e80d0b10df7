#pragma once
// The command module "__BRIDGE_CHANNEL__": its one command, fetch, hands a parked body to the
// page over the request transport, which moves it without script text.
#include "bridge/channel/channel_queue.hpp"
#include "bridge/plugin.hpp"

namespace questry::bridge {

class ChannelPlugin : public Plugin {
 public:
  explicit ChannelPlugin(ChannelQueue& queue);

  bool handle(Invoke& invoke) override;

 private:
  ChannelQueue& queue_;
};

}  // namespace questry::bridge
