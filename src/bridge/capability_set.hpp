#pragma once

namespace questry::bridge {

// The resolved grants of commands to windows, web views and origins. It holds no grant
// yet: until the access-control rules are built every command is refused.
struct CapabilitySet {};

}  // namespace questry::bridge
