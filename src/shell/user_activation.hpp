#pragma once
// The user's say-so for something a page asks of the host that reaches past the page — a print
// dialog, a save prompt. Only a key or button press the user made on the web view counts, so a
// page cannot forge one; each press is good for one such request, shortly after it and in the
// document it was made on, so a page cannot turn one click into a stream of dialogs, nor the
// next page take it.
#include <chrono>
#include <optional>

namespace questry::shell {

class UserActivation {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for a click handler that first fetches what it prints or saves.
  static constexpr Clock::duration lifetime = std::chrono::seconds(5);

  void press(Clock::time_point at) { pressed_ = at; }
  // A press is the document's it was made on: a new document gets none of it.
  void forget() { pressed_.reset(); }
  // Whether an unused press came at most `lifetime` before `now`; it is used up either way.
  bool consume(Clock::time_point now);

 private:
  std::optional<Clock::time_point> pressed_;
};

}  // namespace questry::shell
