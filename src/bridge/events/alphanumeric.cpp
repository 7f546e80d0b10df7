#include "bridge/events/alphanumeric.hpp"

#include <algorithm>

namespace questry::bridge {

bool is_alphanumeric(char32_t code_point) {
  const auto ranges = alphanumeric_ranges();
  // The first range that does not end before the code point.
  const auto found = std::ranges::lower_bound(ranges, code_point, {}, &CodePointRange::last);
  return found != ranges.end() && found->first <= code_point;
}

}  // namespace questry::bridge
