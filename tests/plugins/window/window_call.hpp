#pragma once
// Open fake windows for the window module, and calls that run its posted tasks as the UI
// thread would.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bridge/channel/recording_page.hpp"
#include "bridge/invoke.hpp"
#include "bridge/window_directory.hpp"
#include "support/fake_platform.hpp"

namespace questry::plugins::window {

class FakeDirectory final : public bridge::WindowDirectory {
 public:
  std::shared_ptr<testing::FakeWindow> open(config::WindowSettings settings) {
    auto native = fake.create_window(settings, config::Icon{}, [](const shell::WindowEvent&) {});
    windows_[settings.label] = std::move(*native);
    return fake.window(settings.label);
  }
  void close(const std::string& label) { windows_.erase(label); }

  std::vector<std::string> labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, native] : windows_) labels.push_back(label);
    return labels;
  }
  shell::NativeWindow* find(std::string_view label) override {
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
  }
  shell::Platform& platform() override { return fake; }

  testing::FakePlatform fake;
  // The calling page; it outlives the posted tasks.
  bridge::RecordingPage page;

 private:
  std::map<std::string, std::unique_ptr<shell::NativeWindow>, std::less<>> windows_;
};

// Starts a call from a page in `caller`; the answer lands in `answer` once it is given.
inline bool start(bridge::Plugin& plugin, FakeDirectory& windows, const std::string& command, bridge::Json body,
                  const std::string& caller, std::optional<bridge::InvokeResponse>& answer) {
  bridge::InvokeRequest request;
  request.cmd = "plugin:window|" + command;
  request.body = std::move(body);
  bridge::Invoke invoke(std::move(request), caller, caller, windows.page.link(),
                        [&answer](bridge::InvokeResponse response) { answer = response; });
  return plugin.handle(invoke);
}

// The answer once the posted tasks ran, or nothing when the module has no such command.
inline std::optional<bridge::InvokeResponse> call(bridge::Plugin& plugin, FakeDirectory& windows,
                                                  const std::string& command,
                                                  bridge::Json body = bridge::Json::object(),
                                                  const std::string& caller = "main") {
  std::optional<bridge::InvokeResponse> answer;
  if (!start(plugin, windows, command, std::move(body), caller, answer)) return std::nullopt;
  windows.fake.run([] {});
  return answer;
}

inline bridge::InvokeResponse json_answer(std::string text) {
  return {bridge::InvokeResponse::Kind::OkJson, std::move(text)};
}

}  // namespace questry::plugins::window
