#pragma once
// The scripts bound for one web view. The engine is handed only a few at a time: a flood of
// answers and channel data then waits here, where a script sent ahead (an event) can still
// pass it, instead of in the engine's own queue, where nothing can. Used on the UI thread.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace questry::shell {

class ScriptQueue {
 public:
  explicit ScriptQueue(std::size_t limit) : limit_(limit) {}

  // The script, when the engine may take it now; otherwise it waits its turn.
  std::optional<std::string> push(std::string script);
  // A script sent ahead goes to the engine at once; it still counts as one the engine holds.
  void push_ahead() { ++in_engine_; }
  // The engine finished a script: the next one waiting that it may take now, if any.
  std::optional<std::string> finished();

 private:
  std::size_t limit_;
  std::size_t in_engine_ = 0;
  std::deque<std::string> waiting_;
};

}  // namespace questry::shell
