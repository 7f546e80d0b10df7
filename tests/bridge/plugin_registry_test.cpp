#include "bridge/plugin_registry.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

TEST(PluginRegistry, ASecondRegistrationReplacesTheFirstInPlace) {
  PluginRegistry registry;
  auto first = std::make_shared<Plugin>("opener");
  registry.add(first);
  registry.add(std::make_shared<Plugin>("window-state"));
  registry.add(std::make_shared<Plugin>("path"));
  auto replacement = std::make_shared<Plugin>("opener");
  registry.add(replacement);

  EXPECT_EQ(registry.names(), (std::vector<std::string>{"opener", "window-state", "path"}));
  EXPECT_EQ(registry.find("opener"), replacement);
  EXPECT_EQ(registry.find("missing"), nullptr);
}

TEST(PluginRegistryDeathTest, ReservedNamesAreAProgrammingError) {
  EXPECT_DEATH(Plugin("core"), "valid plugin");
  EXPECT_DEATH(Plugin("bridge"), "valid plugin");
}

}  // namespace
}  // namespace questry::bridge
