#pragma once
// The store's shared state: the table and the two locks around it.
#include <mutex>

#include "plugins/window_state/saved_window_state.hpp"

namespace questry::plugins::window_state {

// The table every window handler, command and the exit handler share; one lock per
// read-modify-write.
struct StateCache {
  std::mutex lock;
  StateTable entries;
};

struct StateStore {
  // Held for the whole of a restore, so the moves and resizes it causes are not recorded.
  // Always taken before the cache's lock.
  std::mutex restore_lock;
  StateCache cache;
};

}  // namespace questry::plugins::window_state
