#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/channel/channel_queue.hpp"

namespace questry::bridge {

// The document a call came from, as the engine named it: its id within the web view (0: the
// web view's top-level document) and its origin as the host verified it.
struct PageDocument {
  std::uint64_t id = 0;
  std::string origin;
  bool operator==(const PageDocument&) const = default;
};

// What a command needs to reach its page after the call: script evaluation in one document of
// the calling web view (callable from any thread), the application's queue for large bodies,
// and the calling document, the only one its scripts and parked bodies are handed to.
struct PageLink {
  std::function<void(std::uint64_t document, std::string script)> evaluate_in;
  std::reference_wrapper<ChannelQueue> queue;
  PageDocument document;

  // Runs `script` in the calling document, and nowhere else.
  void evaluate(std::string script) const { evaluate_in(document.id, std::move(script)); }
};

// The origin of a caller's URL as the host verified it; empty when it has none.
std::string origin_of(std::string_view url);

}  // namespace questry::bridge
