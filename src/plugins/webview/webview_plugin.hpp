#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "bridge/plugin.hpp"
#include "shell/platform/platform.hpp"

namespace questry::plugins::webview {

inline constexpr std::string_view webview_not_found = "webview not found";

struct WebviewReference {
  std::string window_label;
  std::string label;
};

// The web views as the web view commands see them; used on the UI thread only.
class WebviewHosts {
 public:
  virtual ~WebviewHosts() = default;
  virtual std::vector<WebviewReference> references() const = 0;
  // The live web view with exactly this label, or null.
  virtual shell::NativeWebview* find(std::string_view label) const = 0;
};

// get_all_webviews, webview_position and webview_size; the developer tools are not built in.
class WebviewPlugin final : public bridge::Plugin {
 public:
  explicit WebviewPlugin(const WebviewHosts& hosts) : bridge::Plugin("webview"), hosts_(hosts) {}
  bool handle(bridge::Invoke& invoke) override;

 private:
  const WebviewHosts& hosts_;
};

}  // namespace questry::plugins::webview
