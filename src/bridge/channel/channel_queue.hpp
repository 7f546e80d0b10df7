#pragma once
// Bodies too large for script text wait here until the page fetches them.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace questry::bridge {

// One value sent to a page: JSON text, or bytes.
struct ChannelBody {
  enum class Kind { JsonText, Bytes };
  Kind kind = Kind::JsonText;
  std::string data;

  static ChannelBody json(std::string text) { return {Kind::JsonText, std::move(text)}; }
  static ChannelBody bytes(std::string bytes) { return {Kind::Bytes, std::move(bytes)}; }
  bool operator==(const ChannelBody&) const = default;
};

// One per application. Data ids count up from 0 and are never reused within a run; a body
// stays until it is fetched once.
class ChannelQueue {
 public:
  // Stores `body` and returns its data id.
  std::uint32_t park(ChannelBody body);
  // Removes and returns the body of `data_id`, if it is still waiting.
  std::optional<ChannelBody> take(std::uint32_t data_id);

 private:
  std::atomic<std::uint32_t> next_id_{0};
  std::mutex lock_;
  std::map<std::uint32_t, ChannelBody> bodies_;
};

}  // namespace questry::bridge
