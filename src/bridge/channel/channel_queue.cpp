/*
 * Parks bodies under random ids and hands each out once, with one mutex guarding the map and the
 * id generator.
 */
#include "bridge/channel/channel_queue.hpp"

#include "bridge/channel/page_link.hpp"

namespace questry::bridge {

std::uint32_t ChannelQueue::park(ChannelBody body, const PageDocument& owner) {
  const std::lock_guard hold(lock_);
  // Redrawn while taken, because emplace would keep the existing body and this id would then name
  // another document's data.
  std::uint32_t id = random_id_();
  while (bodies_.contains(id)) id = random_id_();
  bodies_.emplace(id, Parked{std::move(body), owner.id, owner.origin});
  return id;
}

std::optional<ChannelBody> ChannelQueue::take(std::uint32_t data_id, const PageDocument& requester) {
  const std::lock_guard hold(lock_);
  const auto found = bodies_.find(data_id);
  if (found == bodies_.end() || found->second.origin.empty() || found->second.origin != requester.origin ||
      found->second.document != requester.id) {
    return std::nullopt;
  }
  // Moved out before erase destroys the entry.
  ChannelBody body = std::move(found->second.body);
  bodies_.erase(found);
  return body;
}

std::size_t ChannelQueue::parked() const {
  const std::lock_guard hold(lock_);
  return bodies_.size();
}

}  // namespace questry::bridge
