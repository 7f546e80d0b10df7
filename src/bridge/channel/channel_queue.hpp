#pragma once
// Bodies too large for script text wait here until the page fetches them.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace questry::bridge {

struct PageDocument;

// One value sent to a page: JSON text, or bytes.
struct ChannelBody {
  enum class Kind { JsonText, Bytes };
  Kind kind = Kind::JsonText;
  std::string data;

  static ChannelBody json(std::string text) { return {Kind::JsonText, std::move(text)}; }
  static ChannelBody bytes(std::string bytes) { return {Kind::Bytes, std::move(bytes)}; }
  bool operator==(const ChannelBody&) const = default;
};

// One per application. A body stays until it is fetched once, by the document it was parked
// for. Data ids are drawn at random and never name two waiting bodies: another document cannot
// guess one, and could not take it if it did.
class ChannelQueue {
 public:
  using RandomId = std::function<std::uint32_t()>;
  explicit ChannelQueue(RandomId random_id) : random_id_(std::move(random_id)) {}

  // Stores `body` for the document `owner` and returns its data id.
  std::uint32_t park(ChannelBody body, const PageDocument& owner);
  // Removes and returns the body of `data_id` when it is still waiting and `requester` is its
  // owner; a body asked for by anyone else stays where it is. A document without an origin
  // matches nobody.
  std::optional<ChannelBody> take(std::uint32_t data_id, const PageDocument& requester);
  // How many bodies wait to be fetched.
  std::size_t parked() const;

 private:
  struct Parked {
    ChannelBody body;
    std::uint64_t document;
    std::string origin;
  };

  RandomId random_id_;
  mutable std::mutex lock_;
  std::map<std::uint32_t, Parked> bodies_;
};

}  // namespace questry::bridge
