#include "plugins/window_state/restore_flags.hpp"

#include <string>

namespace questry::plugins::window_state {

Result<RestoreFlags> RestoreFlags::from_bits(std::uint32_t bits) {
  if ((bits & ~ALL) != 0) return fail(std::string(invalid_flags_error) + std::to_string(bits));
  return RestoreFlags(bits);
}

}  // namespace questry::plugins::window_state
