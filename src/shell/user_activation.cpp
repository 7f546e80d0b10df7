#include "shell/user_activation.hpp"

#include <utility>

namespace questry::shell {

bool UserActivation::consume(Clock::time_point now) {
  const auto pressed = std::exchange(pressed_, std::nullopt);
  return pressed && *pressed <= now && now - *pressed <= lifetime;
}

}  // namespace questry::shell
