#pragma once
// An environment made of the given variables only.
#include <map>
#include <optional>
#include <string>

#include "os/environment.hpp"

namespace questry::testing {

inline os::EnvironmentReader environment_of(std::map<std::string, std::string, std::less<>> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace questry::testing
