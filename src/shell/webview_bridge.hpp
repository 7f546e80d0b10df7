#pragma once
// Everything a web view needs to talk to the host: the scripts every document gets, the
// app-local and IPC schemes, and the posted-message channel, all ending in the dispatcher.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assets/app_local_handler.hpp"
#include "bridge/channel/channel_queue.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/ipc/message_transport.hpp"
#include "shell/app_context.hpp"
#include "shell/inline_budget.hpp"
#include "shell/ipc_requests.hpp"
#include "shell/platform/platform.hpp"
#include "bridge/plugin_registry.hpp"
#include "shell/task_pool.hpp"

namespace questry::shell {

struct WebviewAddress {
  std::uint64_t window_id = 0;
  std::string window_label;
  std::string webview_label;
};

class WebviewBridge {
 public:
  // Finds a live web view on the UI thread; null once it is gone.
  using WebviewFinder = std::function<NativeWebview*(const WebviewAddress&)>;

  // Registers the app-local scheme with `protocols`, so pages on it count as local; the ipc
  // scheme serves no page of its own and is not registered.
  WebviewBridge(Platform& platform, TaskPool& tasks, const shell::AppContext& context,
                const bridge::PluginRegistry& plugins, const bridge::Dispatcher& dispatcher,
                bridge::acl::ProtocolRegistry& protocols, bridge::ChannelQueue& queue, std::string invoke_script,
                std::string keyed_channel_script, WebviewFinder find);

  std::vector<CustomProtocol> protocols(const WebviewAddress& address, std::string webview_origin);
  std::vector<std::string> init_scripts(const WebviewAddress& address, bool use_https_scheme) const;
  const std::string& keyed_channel_script() const { return keyed_channel_script_; }
  void on_posted_message(const WebviewAddress& address, const IpcMessage& message);

 private:
  CustomProtocol app_local_protocol(std::string webview_origin);
  CustomProtocol ipc_protocol(const WebviewAddress& address);
  void handle_ipc_request(const WebviewAddress& address, std::shared_ptr<const bridge::Caller> page_caller,
                          ProtocolRequest request, ProtocolResponder respond);
  void handle_posted_message(const WebviewAddress& address, const IpcMessage& message);
  void dispatch_posted_message(const WebviewAddress& address, const IpcMessage& message,
                               Result<bridge::PostedMessage> posted);
  bridge::Caller caller(const WebviewAddress& address);

  Platform& platform_;
  TaskPool& tasks_;
  const shell::AppContext& context_;
  const bridge::PluginRegistry& plugins_;
  const bridge::Dispatcher& dispatcher_;
  bridge::ChannelQueue& queue_;
  std::string invoke_script_;
  std::string keyed_channel_script_;
  WebviewFinder find_;
  assets::AppLocalHandler app_local_;
  // Request bodies and large posted texts read and parsed at once, each up to 64 MiB: two per
  // web view and four in all, a quarter of a gigabyte of text at most; later ones wait.
  BodyBudget bodies_{2, 4};
  IpcRequests ipc_requests_{platform_, tasks_, dispatcher_, bodies_};
  // Both transports' calls arrive from the engine in batches; see InlineBudget.
  InlineBudget requests_{platform_, std::chrono::milliseconds(2)};
};

}  // namespace questry::shell
