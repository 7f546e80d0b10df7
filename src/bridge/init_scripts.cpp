/*
 * Fills the embedded script templates and puts together the list of scripts a web view starts
 * with. Platform names, labels and keys enter as template values. The larger scripts are built
 * from the inside out: inner pieces are rendered to text first and then placed in an outer
 * template. The plugin scripts come from the caller and follow the bridge's own.
 */
#include "bridge/init_scripts.hpp"

#include <nlohmann/json.hpp>

#include "bridge/script_template.hpp"
// Every script of src/bridge/scripts, embedded by the build.
#include "bridge_scripts.hpp"

namespace questry::bridge {
namespace {

using TemplateSlots = std::vector<std::pair<std::string, nlohmann::json>>;
using RawSlots = std::vector<std::pair<std::string, std::string>>;

// The result includes its quotes: main becomes "main", and a quote inside is escaped. Invalid
// UTF-8 is replaced with U+FFFD, where the default error handler would throw. Non-ASCII text is
// kept as it is.
std::string json_string_literal(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string bundle_script(bool freeze_prototype, bool use_https_scheme, const shell::PlatformForms& platform) {
  const std::string pattern =
      render_template(bridge_script_pattern, {{"pattern", nlohmann::json::object({{"pattern", "brownfield"}})}}, {});
  const std::string ipc = render_template(bridge_script_ipc_dispatcher, {{"isolation_origin", ""}}, {});
  const std::string core = render_template(
      bridge_script_core,
      {{"os_name", platform.os_name}, {"protocol_scheme", use_https_scheme ? "https" : "http"}}, {});
  // The parts go in as finished script text, so they must be rendered before this call. Without
  // freezing, that slot is filled with nothing and the bundle is otherwise the same.
  return render_template(bridge_script_bundle, {},
                         {{"freeze_prototype", freeze_prototype ? std::string(bridge_script_freeze_prototype) : ""},
                          {"pattern_script", pattern},
                          {"ipc_script", ipc},
                          {"core_script", core},
                          {"event_initialization_script", std::string(bridge_script_event_initialization)}});
}

}  // namespace

std::string render_invoke_script(const shell::PlatformForms& platform) {
  // The message processing function is placed inside the transport script as source text, so it
  // needs no script of its own in the list.
  return render_template(
      bridge_script_invoke_transport,
      {{"os_name", platform.os_name}, {"fetch_channel_data_command", "plugin:__BRIDGE_CHANNEL__|fetch"}},
      {{"process_ipc_message_fn", std::string(bridge_script_process_ipc_message)}});
}

// Plain string literals, never a call: nothing runs between the script's text and its constants.
std::string render_keyed_channel_script(std::string_view invoke_key, const shell::PlatformForms& platform) {
  // Both values are quoted and escaped here, because this list of slots takes script text; passing
  // the bare key would put it into the script as code.
  return render_template(bridge_script_keyed_channel, {},
                         {{"invoke_key", json_string_literal(invoke_key)},
                          {"ipc_base", json_string_literal(platform.ipc_base())}});
}

std::vector<InitScript> assemble_init_scripts(const std::string& invoke_script, std::string_view window_label,
                                              std::string_view webview_label, bool freeze_prototype,
                                              bool use_https_scheme, const shell::PlatformForms& platform,
                                              const std::vector<std::string>& plugin_scripts) {
  // The order is part of the contract: identity, invoke transport, window metadata, bundle, then
  // the plugins in the order given. A script placed earlier cannot count on what a later one
  // defines.
  std::vector<InitScript> scripts{
      {std::string(bridge_script_identity), true},
      {invoke_script, true},
      {render_template(bridge_script_metadata, {},
                       {{"window_label", json_string_literal(window_label)},
                        {"webview_label", json_string_literal(webview_label)}}),
       true},
      {bundle_script(freeze_prototype, use_https_scheme, platform), true},
  };
  // The plugin list carries no flags of its own; the engine here ignores the flag anyway.
  for (const auto& plugin_script : plugin_scripts) {
    // The function wrapper keeps a plugin's top-level `var` and function declarations out of the
    // global scope, so two plugins may use the same names. The closing part follows on the same
    // line, so a plugin script must not end in a `//` comment without a line break.
    scripts.push_back({"(function () { " + plugin_script + " })();", false});
  }
  return scripts;
}

std::string path_plugin_script(const shell::PlatformForms& platform) {
  // Separator and delimiter come from the platform passed in, not from a compile-time switch, so
  // the script agrees with the other scripts rendered for the same platform.
  return render_template(bridge_script_path_plugin,
                         {{"sep", platform.path_separator()}, {"delimiter", platform.path_delimiter()}}, {});
}

// Has no slots to fill, so the embedded text is copied unchanged; EventPlugin hands it out as its
// initialization script.
std::string event_plugin_script() { return std::string(bridge_script_event_plugin); }

std::string window_plugin_script(const shell::PlatformForms& platform) {
  return render_template(bridge_script_window_plugin, {{"os_name", platform.os_name}}, {});
}

}  // namespace questry::bridge
