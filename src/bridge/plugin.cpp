/*
 * Checks a plugin's name once, at construction, before anything can use the plugin.
 */
#include "bridge/plugin.hpp"

#include <cstdio>
#include <cstdlib>

namespace questry::bridge {

Plugin::Plugin(std::string name) : name_(std::move(name)) {
  // The match is exact and case-sensitive.
  if (name_ == "core" || name_ == "bridge") {
    std::fprintf(stderr, "valid plugin: the plugin name \"%s\" is reserved\n", name_.c_str());
    std::abort();
  }
}

}  // namespace questry::bridge
