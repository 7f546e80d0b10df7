#include "shell/platform/geometry.hpp"

namespace questry::shell {

bool PhysicalRect::contains(PhysicalPosition point) const {
  const std::int64_t right = std::int64_t{position.x} + size.width;
  const std::int64_t bottom = std::int64_t{position.y} + size.height;
  return point.x >= position.x && point.x < right && point.y >= position.y && point.y < bottom;
}

}  // namespace questry::shell
