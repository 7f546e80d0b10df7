#pragma once
// The command module "window": what a page may read about the native windows and the
// monitors, and the maximize toggle of drag regions.
#include <optional>
#include <string>

#include "bridge/plugin.hpp"
#include "bridge/window_directory.hpp"

namespace questry::plugins::window {

inline constexpr std::string_view window_not_found = "window not found";

class WindowPlugin final : public bridge::Plugin {
 public:
  // `script` is the page-side part (the shell passes window_plugin_script(...)).
  WindowPlugin(bridge::WindowDirectory& windows, std::optional<std::string> script);

  std::optional<std::string> initialization_script() const override { return script_; }
  // get_all_windows answers at once; every other command reads its window on the UI thread,
  // from a posted task, and answers there. Commands with no host side here (activity_name,
  // scene_identifier and the ones no grant allows) are left to the "not found" answer.
  bool handle(bridge::Invoke& invoke) override;

 private:
  bridge::WindowDirectory& windows_;
  std::optional<std::string> script_;
};

}  // namespace questry::plugins::window
