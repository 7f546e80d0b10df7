#include "bridge/plugins/core_modules.hpp"

#include <array>
#include <string_view>

namespace questry::bridge::plugins {

std::vector<std::shared_ptr<shell::Plugin>> core_modules() {
  // The modules carry no commands yet; each name already holds its place in the order.
  constexpr std::array<std::string_view, 9> names{"path",      "event", "window", "webview",           "app",
                                                  "resources", "image", "menu",   "__BRIDGE_CHANNEL__"};
  std::vector<std::shared_ptr<shell::Plugin>> modules;
  for (const auto name : names) modules.push_back(std::make_shared<shell::Plugin>(std::string(name)));
  return modules;
}

}  // namespace questry::bridge::plugins
