#include "plugins/webview/webview_plugin.hpp"

#include "bridge/invoke.hpp"

namespace questry::plugins::webview {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Members in the order pages document them, not sorted.
void resolve_ordered(bridge::Invoke& invoke, const OrderedJson& value) {
  invoke.answer(
      {bridge::InvokeResponse::Kind::OkJson, value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace)});
}

// The web view named by the optional "label" argument: absent or empty means the caller's.
Result<shell::NativeWebview*> target(const bridge::Invoke& invoke, const WebviewHosts& hosts) {
  const auto label = invoke.arg<std::optional<std::string>>("label");
  if (!label) return std::unexpected(label.error());
  const std::string& name = label->value_or("").empty() ? invoke.webview_label() : **label;
  shell::NativeWebview* found = hosts.find(name);
  if (!found) return fail(std::string(webview_not_found));
  return found;
}

}  // namespace

bool WebviewPlugin::handle(bridge::Invoke& invoke) {
  const std::string& command = invoke.command();
  if (command == "get_all_webviews") {
    auto all = OrderedJson::array();
    for (const auto& reference : hosts_.references()) {
      all.push_back(OrderedJson{{"window_label", reference.window_label}, {"label", reference.label}});
    }
    resolve_ordered(invoke, all);
    return true;
  }
  if (command != "webview_position" && command != "webview_size") return false;
  const auto webview = target(invoke, hosts_);
  if (!webview) {
    invoke.reject(webview.error().message);
  } else if (command == "webview_position") {
    const auto position = (*webview)->position();
    resolve_ordered(invoke, OrderedJson{{"x", position.x}, {"y", position.y}});
  } else {
    const auto size = (*webview)->size();
    resolve_ordered(invoke, OrderedJson{{"width", size.width}, {"height", size.height}});
  }
  return true;
}

}  // namespace questry::plugins::webview
