#pragma once
// What the event bus needs of the shell's web views.
#include <cstdint>
#include <string>
#include <vector>

namespace questry::bridge {

class WebviewDirectory {
 public:
  virtual ~WebviewDirectory() = default;
  // Labels of the web views that can run scripts now.
  virtual std::vector<std::string> live_webviews() const = 0;
  // Runs `script` in one document of the web view (0: its top-level document), if that document
  // is still there; may be called from any thread.
  virtual void evaluate(const std::string& webview_label, std::uint64_t document, std::string script) = 0;
};

}  // namespace questry::bridge
