#pragma once
// Web views that record the scripts evaluated in them, from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bridge/events/webview_directory.hpp"

namespace questry::bridge {

class RecordingWebviews final : public WebviewDirectory {
 public:
  struct Evaluated {
    std::string webview;
    std::string script;
    // The document of the web view it was meant for (0: the top-level one).
    std::uint64_t document = 0;
    bool operator==(const Evaluated&) const = default;
  };

  explicit RecordingWebviews(std::vector<std::string> live) : live_(std::move(live)) {}

  std::vector<std::string> live_webviews() const override {
    const std::lock_guard hold(lock_);
    return live_;
  }
  void evaluate(const std::string& webview_label, std::uint64_t document, std::string script) override {
    const std::lock_guard hold(lock_);
    evaluated_.push_back({webview_label, std::move(script), document});
  }

  void set_live(std::vector<std::string> live) {
    const std::lock_guard hold(lock_);
    live_ = std::move(live);
  }
  // Everything evaluated since the last call.
  std::vector<Evaluated> take() {
    const std::lock_guard hold(lock_);
    return std::exchange(evaluated_, {});
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> live_;
  std::vector<Evaluated> evaluated_;
};

}  // namespace questry::bridge
