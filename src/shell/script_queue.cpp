#include "shell/script_queue.hpp"

namespace questry::shell {

std::optional<PageScript> ScriptQueue::push(PageScript script) {
  if (in_engine_ < limit_ && waiting_.empty()) {
    ++in_engine_;
    return script;
  }
  waiting_.push_back(std::move(script));
  return std::nullopt;
}

std::optional<PageScript> ScriptQueue::finished() {
  if (in_engine_ > 0) --in_engine_;
  if (waiting_.empty() || in_engine_ >= limit_) return std::nullopt;
  ++in_engine_;
  PageScript next = std::move(waiting_.front());
  waiting_.pop_front();
  return next;
}

}  // namespace questry::shell
