#pragma once
// What the user is asked when a site wants a permission.
#include <span>
#include <string>

#include "shell/site_permissions.hpp"

namespace questry::shell {

// "https://app.example wants to use your camera and microphone."
std::string permission_question(const std::string& site, std::span<const Permission> asked);

}  // namespace questry::shell
