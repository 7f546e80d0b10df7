#pragma once
#include "bridge/acl/capability_set.hpp"

namespace questry::bridge {

using acl::CapabilitySet;

}  // namespace questry::bridge
