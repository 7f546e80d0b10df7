#pragma once
// A page that records the scripts evaluated in it, from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "bridge/channel/page_link.hpp"

namespace questry::bridge {

class RecordingPage {
 public:
  PageLink link() {
    return {[this](std::string script) {
              const std::lock_guard hold(lock_);
              scripts_.push_back(std::move(script));
            },
            queue, origin};
  }

  std::vector<std::string> scripts() {
    const std::lock_guard hold(lock_);
    return scripts_;
  }

  ChannelQueue queue;
  std::string origin = "questry://localhost";

 private:
  std::mutex lock_;
  std::vector<std::string> scripts_;
};

}  // namespace questry::bridge
