#pragma once
#include "shell/plugin.hpp"

namespace questry::plugins {

// Remembers each window's geometry and state between runs.
class WindowStatePlugin final : public shell::Plugin {
 public:
  WindowStatePlugin() : Plugin("window-state") {}
};

}  // namespace questry::plugins
