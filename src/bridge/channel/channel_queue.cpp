#include "bridge/channel/channel_queue.hpp"

namespace questry::bridge {

std::uint32_t ChannelQueue::park(ChannelBody body, std::string owner) {
  const std::uint32_t id = next_id_.fetch_add(1);
  const std::lock_guard hold(lock_);
  bodies_.insert_or_assign(id, Parked{std::move(body), std::move(owner)});
  return id;
}

std::optional<ChannelBody> ChannelQueue::take(std::uint32_t data_id, std::string_view requester) {
  const std::lock_guard hold(lock_);
  const auto found = bodies_.find(data_id);
  if (found == bodies_.end() || found->second.owner.empty() || found->second.owner != requester) return std::nullopt;
  ChannelBody body = std::move(found->second.body);
  bodies_.erase(found);
  return body;
}

std::size_t ChannelQueue::parked() const {
  const std::lock_guard hold(lock_);
  return bodies_.size();
}

}  // namespace questry::bridge
