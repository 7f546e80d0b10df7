#pragma once
// Requests to the ipc scheme, served in an order that never makes the host work for a call it
// will drop or refuse: the headers and the invoke key first, then the access decision; then
// the body, read within its limit without blocking the UI thread and parsed off that thread
// when it is large, a bounded number at once; then the dispatcher, on the UI thread.
#include <cstddef>
#include <memory>

#include "bridge/dispatcher.hpp"
#include "bridge/ipc/request_transport.hpp"
#include "shell/body_budget.hpp"
#include "shell/platform/custom_protocol.hpp"
#include "shell/platform/platform.hpp"
#include "shell/task_pool.hpp"

namespace questry::shell {

class IpcRequests {
 public:
  // Smaller JSON bodies are parsed on the spot. Measured in a release build (bench/micro,
  // ipc_json_body and task_pool_round_trip): JSON shaped like pages' arguments parses at about
  // 80 MB/s, so 64 KiB takes about 0.8 ms, within the 2 ms a streak of engine work may hold
  // the UI thread; the trip through the pool and back costs about 25 us and a loop turn.
  static constexpr std::size_t parse_on_the_spot_below = std::size_t{64} << 10;

  // `bodies` bounds the bodies read and parsed at once.
  IpcRequests(Platform& platform, TaskPool& tasks, const bridge::Dispatcher& dispatcher, BodyBudget& bodies)
      : platform_(platform), tasks_(tasks), dispatcher_(dispatcher), budget_(bodies) {}

  // On the UI thread. Answers once through `respond`, except that a call with the wrong
  // invoke key is dropped unanswered.
  void serve(ProtocolRequest request, bool webview_alive, std::shared_ptr<const bridge::Caller> caller,
             ProtocolResponder respond);

 private:
  struct Pending {
    bridge::IpcCall call;
    std::shared_ptr<const bridge::Caller> caller;
    ProtocolResponder respond;
    BodyBudget::Place place;
  };

  void on_body(Pending pending, BodyRead read);
  void dispatch(Pending pending, Result<bridge::InvokeBody> body);

  Platform& platform_;
  TaskPool& tasks_;
  const bridge::Dispatcher& dispatcher_;
  BodyBudget& budget_;
};

}  // namespace questry::shell
