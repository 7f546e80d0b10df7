#include "shell/body_collector.hpp"

#include <algorithm>
#include <utility>

namespace questry::shell {
namespace {

constexpr std::size_t smallest_room = 4096;

}  // namespace

std::span<char> BodyCollector::room(std::size_t chunk) {
  const std::size_t size = bytes_.size() - lent_;
  bytes_.resize(size);
  lent_ = 0;
  lent_spare_ = size == limit_;
  if (lent_spare_) return {&spare_, 1};
  const std::size_t count = std::min({chunk, limit_ - size, std::max(smallest_room, size)});
  // Grows by doubling, as a string would, but never past the limit. Capacity the body never
  // fills is never written, so it costs address space, not memory.
  if (bytes_.capacity() < size + count) bytes_.reserve(std::min(limit_, std::max(size + count, 2 * bytes_.capacity())));
  bytes_.resize(size + count);
  lent_ = count;
  return {bytes_.data() + size, count};
}

bool BodyCollector::commit(std::size_t count) {
  // Anything read into the spare byte means the body goes on past the limit.
  if (lent_spare_ && count > 0) too_large_ = true;
  bytes_.resize(bytes_.size() - lent_ + std::min(count, lent_));
  lent_ = 0;
  lent_spare_ = false;
  return !too_large_;
}

std::string BodyCollector::take() {
  bytes_.resize(bytes_.size() - lent_);
  lent_ = 0;
  return std::exchange(bytes_, std::string());
}

}  // namespace questry::shell
