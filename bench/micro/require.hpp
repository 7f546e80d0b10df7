#pragma once
#include <stdexcept>
#include <string>

namespace questry::bench {

// A benchmark that measures the wrong path is worse than none: stop the run instead.
inline void require(bool holds, const std::string& what) {
  if (!holds) throw std::logic_error("benchmark set-up is wrong: " + what);
}

}  // namespace questry::bench
