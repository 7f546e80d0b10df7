#pragma once
// The scripts bound for one web view. The engine is handed only a few batches at a time: a
// flood of answers and channel data then waits here, where a script sent ahead (an event) can
// still pass it, instead of in the engine's own queue, where nothing can. Scripts that wait
// together for the same document go on as one batch: one hand-over to the engine for many
// answers, each still run on its own. Used on the UI thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace questry::shell {

// Script text for one document of the web view (0: the top-level document).
struct PageScript {
  std::uint64_t document = 0;
  std::string text;
  bool operator==(const PageScript&) const = default;
};

// Scripts for one document, to run one after the other, in order.
struct ScriptBatch {
  std::uint64_t document = 0;
  std::vector<std::string> scripts;
  bool operator==(const ScriptBatch&) const = default;
};

class ScriptQueue {
 public:
  // At most `limit` batches in the engine, each of at most `batch_limit` scripts; a batch
  // takes no further script once its texts reach `batch_bytes`.
  ScriptQueue(std::size_t limit, std::size_t batch_limit, std::size_t batch_bytes = 1 << 20)
      : limit_(limit), batch_limit_(batch_limit), batch_bytes_(batch_bytes) {}

  // The script, when the engine may take it now; otherwise it waits its turn.
  std::optional<ScriptBatch> push(PageScript script);
  // A script sent ahead goes to the engine at once; it still counts as one the engine holds.
  void push_ahead() { ++in_engine_; }
  // The engine finished a batch: the next one it may take now, if any.
  std::optional<ScriptBatch> finished();

 private:
  std::size_t limit_;
  std::size_t batch_limit_;
  std::size_t batch_bytes_;
  std::size_t in_engine_ = 0;
  std::deque<PageScript> waiting_;
};

}  // namespace questry::shell
