#pragma once
// What the event bus needs of the shell's web views.
#include <string>
#include <vector>

namespace questry::bridge {

class WebviewDirectory {
 public:
  virtual ~WebviewDirectory() = default;
  // Labels of the web views that can run scripts now.
  virtual std::vector<std::string> live_webviews() const = 0;
  // Runs `script` in the top-level document of the web view; may be called from any thread.
  virtual void evaluate(const std::string& webview_label, std::string script) = 0;
};

}  // namespace questry::bridge
