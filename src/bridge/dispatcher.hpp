#pragma once
// The one path every call takes, whichever transport brought it: the invoke key, the access
// decision, then the plugin's command.
#include <cstdio>

#include "bridge/acl/capability_set.hpp"
#include "bridge/acl/page_origin.hpp"
#include "bridge/invoke.hpp"
#include "bridge/invoke_key.hpp"
#include "bridge/plugin_registry.hpp"

namespace questry::bridge {

struct Caller {
  std::string window_label;
  std::string webview_label;
  PageLink page;
};

class Dispatcher {
 public:
  // `origin_form` is how the platform's engine writes the protocols in `protocols`.
  Dispatcher(const InvokeKey& key, const acl::CapabilitySet& capabilities, const acl::ProtocolRegistry& protocols,
             shell::OriginForm origin_form, const PluginRegistry& plugins, std::FILE* log = stderr);

  // Answers through `respond` exactly once, except for a call with the wrong invoke key:
  // that one is dropped unanswered.
  void dispatch(InvokeRequest request, const Caller& caller, Responder respond) const;

  // Whether a call presenting `invoke_key` may go on. One that may not is logged (never with
  // either key) and must be dropped unanswered. dispatch() asks first; a transport asks
  // before it spends anything more on a call.
  bool admits(std::string_view invoke_key) const;

  // The access decision for a call, from its name and its page's origin alone: the grants
  // that let it go on, or the refusal dispatch() would answer with. A transport asks before it
  // reads the call's body, so a refused call costs only its headers.
  Result<std::optional<std::vector<acl::CommandGrant>>> access(const InvokeRequest& request,
                                                               const Caller& caller) const;

 private:
  const InvokeKey& key_;
  const acl::CapabilitySet& capabilities_;
  const acl::ProtocolRegistry& protocols_;
  shell::OriginForm origin_form_;
  const PluginRegistry& plugins_;
  std::FILE* log_;
};

}  // namespace questry::bridge
