#pragma once
// What a web view's engine is started with, as the shell prepared it.
#include <filesystem>
#include <optional>
#include <string>

#include "base/url.hpp"

namespace questry::shell {

struct EngineSetup {
  std::optional<std::filesystem::path> data_folder;  // absent: the engine's own default
  bool automation = false;
  bool new_context = false;
  std::optional<std::string> language;
  std::optional<Url> proxy;
  // The engine command line of the Windows build; WebKit takes no switches.
  std::string browser_arguments;
};

}  // namespace questry::shell
