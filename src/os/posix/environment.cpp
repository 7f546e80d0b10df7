#include "os/environment.hpp"

#include <cstdlib>

namespace questry::os {

std::optional<std::string> environment_variable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace questry::os
