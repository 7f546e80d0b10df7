#pragma once
// The one place the program picks its backend: each backend defines make_platform().
#include <memory>

#include "shell/platform/platform.hpp"

namespace questry::shell {

std::unique_ptr<Platform> make_platform();

}  // namespace questry::shell
