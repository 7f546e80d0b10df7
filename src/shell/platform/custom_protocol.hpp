#pragma once
// Requests a page makes to a scheme the host serves itself, and their answers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"

namespace questry::shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What reading a request's body gave: all of it, that it ran past the limit it was read with
// (reading stopped there), or why it could not be read.
struct BodyTooLarge {
  bool operator==(const BodyTooLarge&) const = default;
};
using BodyRead = std::variant<std::string, BodyTooLarge, Error>;

// Reads the body of a request only when the handler asks, so that a request refused on its
// headers never pays for its body. Kept, called (at most once) and dropped on the UI thread;
// it never blocks that thread nor holds more than `limit` bytes, and calls `done` once on the
// UI thread, possibly before it returns.
using RequestBody = std::function<void(std::size_t limit, std::function<void(BodyRead)> done)>;

// The body of a request that has none.
inline void empty_body(std::size_t, const std::function<void(BodyRead)>& done) { done(std::string()); }

struct ProtocolRequest {
  std::string method;
  std::string url;
  HeaderList headers;
  RequestBody body = empty_body;
};

struct ProtocolResponse {
  std::uint16_t status = 200;
  HeaderList headers;
  std::string body;
};

// Called once, from any thread; the backend delivers the answer on the UI thread.
using ProtocolResponder = std::function<void(ProtocolResponse response)>;
using ProtocolHandler = std::function<void(ProtocolRequest request, ProtocolResponder respond)>;

struct CustomProtocol {
  std::string scheme;
  ProtocolHandler handler;
};

}  // namespace questry::shell
