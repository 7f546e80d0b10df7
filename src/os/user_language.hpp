#pragma once
#include <optional>
#include <string>

#include "os/environment.hpp"

namespace questry::os {

// The user's interface language as a locale name ("de-AT"): here from the POSIX locale
// variables, on Windows the user's UI language. Absent when the system names none (the C locale).
std::optional<std::string> user_interface_language(const EnvironmentReader& environment);

}  // namespace questry::os
