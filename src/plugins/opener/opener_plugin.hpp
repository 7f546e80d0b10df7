#pragma once
#include "shell/plugin.hpp"

namespace questry::plugins {

// Opens links and paths with the operating system on behalf of pages.
class OpenerPlugin final : public shell::Plugin {
 public:
  OpenerPlugin() : Plugin("opener") {}
};

}  // namespace questry::plugins
