#include "support/fake_request_body.hpp"

#include "support/body_feed.hpp"

namespace questry::testing {

shell::RequestBody fake_request_body(std::shared_ptr<FakeBody> body) {
  return [body](std::size_t limit, const std::function<void(shell::BodyRead)>& done) {
    body->reads.push_back(limit);
    auto fed = feed_body(body->bytes, limit, body->chunk);
    body->most_held = fed.most_held;
    done(std::move(fed.read));
  };
}

}  // namespace questry::testing
