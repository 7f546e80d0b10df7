#include "shell/script_queue.hpp"

namespace questry::shell {

std::optional<ScriptBatch> ScriptQueue::push(PageScript script) {
  if (in_engine_ < limit_ && waiting_.empty()) {
    ++in_engine_;
    return ScriptBatch{script.document, {std::move(script.text)}};
  }
  waiting_.push_back(std::move(script));
  return std::nullopt;
}

std::optional<ScriptBatch> ScriptQueue::finished() {
  if (in_engine_ > 0) --in_engine_;
  if (waiting_.empty() || in_engine_ >= limit_) return std::nullopt;
  ++in_engine_;
  ScriptBatch batch{waiting_.front().document, {}};
  std::size_t bytes = 0;
  // Only the scripts at the front for one document: every document sees its scripts in order.
  while (!waiting_.empty() && waiting_.front().document == batch.document && batch.scripts.size() < batch_limit_ &&
         (batch.scripts.empty() || bytes < batch_bytes_)) {
    bytes += waiting_.front().text.size();
    batch.scripts.push_back(std::move(waiting_.front().text));
    waiting_.pop_front();
  }
  return batch;
}

}  // namespace questry::shell
