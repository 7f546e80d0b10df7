#pragma once
// A request body as the engine hands one over, for tests: its bytes come through a
// BodyCollector a chunk at a time, as the engine's stream gives them, and it records how it
// was read.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "shell/platform/custom_protocol.hpp"

namespace questry::testing {

struct FakeBody {
  std::string bytes;
  std::size_t chunk = std::size_t{1} << 20;
  // The limit of each read, in order.
  std::vector<std::size_t> reads;
  // The most the reader held at any time.
  std::size_t most_held = 0;
};

shell::RequestBody fake_request_body(std::shared_ptr<FakeBody> body);
inline shell::RequestBody fake_request_body(std::string bytes) {
  auto body = std::make_shared<FakeBody>();
  body->bytes = std::move(bytes);
  return fake_request_body(std::move(body));
}

}  // namespace questry::testing
