#pragma once
// The scripts bound for one web view. The engine is handed only a few at a time: a flood of
// answers and channel data then waits here, where a script sent ahead (an event) can still
// pass it, instead of in the engine's own queue, where nothing can. Used on the UI thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace questry::shell {

// Script text for one document of the web view (0: the top-level document).
struct PageScript {
  std::uint64_t document = 0;
  std::string text;
  bool operator==(const PageScript&) const = default;
};

class ScriptQueue {
 public:
  explicit ScriptQueue(std::size_t limit) : limit_(limit) {}

  // The script, when the engine may take it now; otherwise it waits its turn.
  std::optional<PageScript> push(PageScript script);
  // A script sent ahead goes to the engine at once; it still counts as one the engine holds.
  void push_ahead() { ++in_engine_; }
  // The engine finished a script: the next one waiting that it may take now, if any.
  std::optional<PageScript> finished();

 private:
  std::size_t limit_;
  std::size_t in_engine_ = 0;
  std::deque<PageScript> waiting_;
};

}  // namespace questry::shell
