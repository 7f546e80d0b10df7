#include "shell/make_platform.hpp"

#include "shell/win32/win32_platform.hpp"

namespace questry::shell {

std::unique_ptr<Platform> make_platform() { return std::make_unique<win32::Win32Platform>(); }

}  // namespace questry::shell
