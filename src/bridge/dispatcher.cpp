#include "bridge/dispatcher.hpp"

#include "bridge/acl/authorize.hpp"

namespace questry::bridge {

Dispatcher::Dispatcher(const InvokeKey& key, const acl::CapabilitySet& capabilities,
                       const acl::ProtocolRegistry& protocols, shell::OriginForm origin_form,
                       const PluginRegistry& plugins, std::FILE* log)
    : key_(key),
      capabilities_(capabilities),
      protocols_(protocols),
      origin_form_(origin_form),
      plugins_(plugins),
      log_(log) {}

bool Dispatcher::admits(std::string_view invoke_key) const {
  if (key_.matches(invoke_key)) return true;
  // Only the fact is logged: neither key is ever written out.
  std::fprintf(log_, "an invoke was dropped: the presented invoke key did not match this run's key\n");
  return false;
}

Result<std::optional<std::vector<acl::CommandGrant>>> Dispatcher::access(const InvokeRequest& request,
                                                                         const Caller& caller) const {
  const auto origin = acl::classify_origin(request.url, protocols_, origin_form_);
  return acl::authorize(capabilities_, request.cmd, caller.window_label, caller.webview_label, origin);
}

void Dispatcher::dispatch(InvokeRequest request, const Caller& caller, Responder respond) const {
  if (!admits(request.invoke_key)) return;
  auto access = this->access(request, caller);
  if (!access) return respond(InvokeResponse::error(access.error().message));

  const auto name = acl::split_command(request.cmd);
  if (!name.is_plugin) return respond(InvokeResponse::error("Command " + request.cmd + " not found"));
  const auto plugin = plugins_.find(name.plugin);
  if (!plugin) return respond(InvokeResponse::error("plugin " + name.plugin + " not found"));

  // The invoke carries the responder; if the plugin does not know the command it is still
  // unanswered, and the refusal goes through it. It owns a copy of the page link (an
  // allocation), because a command may answer after this call has returned.
  Invoke invoke(std::move(request), caller.window_label, caller.webview_label, caller.page, std::move(respond),
                InvokeAccess{&capabilities_, std::move(*access)});
  if (!plugin->handle(invoke)) invoke.reject("Command " + name.command + " not found");
}

}  // namespace questry::bridge
