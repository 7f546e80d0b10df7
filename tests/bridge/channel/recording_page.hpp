#pragma once
// A page that records the scripts evaluated in it, and the document each was meant for, from
// any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/channel/counting_ids.hpp"
#include "bridge/channel/page_link.hpp"

namespace questry::bridge {

class RecordingPage {
 public:
  PageLink link() {
    return {[this](std::uint64_t target, std::string script) {
              const std::lock_guard hold(lock_);
              scripts_.push_back(std::move(script));
              documents_.push_back(target);
            },
            queue, document};
  }

  std::vector<std::string> scripts() {
    const std::lock_guard hold(lock_);
    return scripts_;
  }
  std::vector<std::uint64_t> documents() {
    const std::lock_guard hold(lock_);
    return documents_;
  }

  ChannelQueue queue{counting_ids()};
  PageDocument document{7, "questry://localhost"};

 private:
  std::mutex lock_;
  std::vector<std::string> scripts_;
  std::vector<std::uint64_t> documents_;
};

}  // namespace questry::bridge
