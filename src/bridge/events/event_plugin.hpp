#pragma once
// The command module "event": pages listen to, stop listening to and emit events through
// the host's event bus.
#include <optional>
#include <string>

#include "bridge/events/event_bus.hpp"
#include "bridge/plugin.hpp"

namespace questry::bridge {

class EventPlugin final : public Plugin {
 public:
  explicit EventPlugin(EventBus& bus);

  std::optional<std::string> initialization_script() const override;
  // listen, unlisten, emit and emit_to, answered where they are called.
  bool handle(Invoke& invoke) override;

 private:
  void listen(Invoke& invoke);
  void unlisten(Invoke& invoke);
  void emit(Invoke& invoke);
  void emit_to(Invoke& invoke);

  EventBus& bus_;
};

}  // namespace questry::bridge
