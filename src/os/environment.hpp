#pragma once
// The process environment, and reading it through a function, so rules that depend on it can
// be tested with any environment.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace questry::os {

// The variable's value, UTF-8; absent when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// This process's environment.
std::optional<std::string> environment_variable(std::string_view name);

}  // namespace questry::os
