#include "bridge/channel/channel_queue.hpp"

namespace questry::bridge {

std::uint32_t ChannelQueue::park(ChannelBody body) {
  const std::uint32_t id = next_id_.fetch_add(1);
  const std::lock_guard hold(lock_);
  bodies_.insert_or_assign(id, std::move(body));
  return id;
}

std::optional<ChannelBody> ChannelQueue::take(std::uint32_t data_id) {
  const std::lock_guard hold(lock_);
  auto node = bodies_.extract(data_id);
  if (node.empty()) return std::nullopt;
  return std::move(node.mapped());
}

}  // namespace questry::bridge
