#include "shell/engine_environment.hpp"

#include <system_error>

#include "os/user_language.hpp"

namespace questry::shell {

WebContexts::Entry WebContexts::join(const std::optional<std::filesystem::path>& folder, const std::string& label,
                                     bool automation_requested) {
  std::scoped_lock guard(lock_);
  const bool first_context = contexts_.empty();
  auto [context, created] = contexts_.try_emplace(folder);
  if (created) context->second.automation = automation_requested && first_context;
  context->second.labels.insert(label);
  return Entry{context->second.automation, created};
}

std::set<std::string> WebContexts::labels(const std::optional<std::filesystem::path>& folder) const {
  std::scoped_lock guard(lock_);
  const auto found = contexts_.find(folder);
  return found == contexts_.end() ? std::set<std::string>{} : found->second.labels;
}

std::string default_browser_arguments(const std::optional<Url>& proxy) {
  std::string arguments =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";
  if (proxy) {
    const bool socks = proxy->scheme.starts_with("socks");
    arguments += socks ? " --proxy-server=socks5://" : " --proxy-server=http://";
    arguments += proxy->host;
    if (proxy->port) arguments += ":" + std::to_string(*proxy->port);
  }
  return arguments;
}

Result<EngineSetup> prepare_engine(const EngineRequest& request, std::string_view identifier,
                                   const std::optional<std::filesystem::path>& local_data,
                                   const os::EnvironmentReader& environment, WebContexts& contexts) {
  EngineSetup setup;
  if (request.data_directory) {
    setup.data_folder = std::filesystem::path(*request.data_directory);
  } else if (local_data) {
    setup.data_folder = *local_data / identifier;
  }
  if (setup.data_folder) {
    std::error_code error;
    std::filesystem::create_directories(*setup.data_folder, error);
    if (error) return fail("failed to create the data folder " + setup.data_folder->string() + ": " + error.message());
  }

  const bool automation_requested = environment("BRIDGE_WEBVIEW_AUTOMATION") == std::optional<std::string>("true");
  const auto entry = contexts.join(setup.data_folder, request.label, automation_requested);
  setup.automation = entry.automation;
  setup.new_context = entry.created;
  setup.language = os::user_interface_language(environment);
  setup.proxy = request.proxy;
  setup.browser_arguments = request.additional_browser_args.value_or(default_browser_arguments(request.proxy));
  return setup;
}

}  // namespace questry::shell
