#pragma once
// Bodies too large for script text wait here until the page fetches them.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
// stays until it is fetched once, by the origin it was parked for. The ids are easy to guess,
// so the owner is what keeps one page's data from another document in the same web view.
class ChannelQueue {
 public:
  // Stores `body` for the page origin `owner` and returns its data id.
  std::uint32_t park(ChannelBody body, std::string owner);
  // Removes and returns the body of `data_id` when it is still waiting and `requester` is its
  // owner; a body asked for by anyone else stays where it is. An empty owner matches nobody.
  std::optional<ChannelBody> take(std::uint32_t data_id, std::string_view requester);
  // How many bodies wait to be fetched.
  std::size_t parked() const;

 private:
  std::atomic<std::uint32_t> next_id_{0};
  mutable std::mutex lock_;
  struct Parked {
    ChannelBody body;
    std::string owner;
  };
  std::map<std::uint32_t, Parked> bodies_;
};

}  // namespace questry::bridge
