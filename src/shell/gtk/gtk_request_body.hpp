#pragma once
#include <webkit2/webkit2.h>

#include "shell/platform/custom_protocol.hpp"

namespace questry::shell::gtk {

// The body of an engine request, read only when the handler asks: what the engine already
// holds is taken on the spot a slice per loop turn, and anything still to come as it arrives,
// so the UI thread never waits on it.
RequestBody request_body(WebKitURISchemeRequest* request);

}  // namespace questry::shell::gtk
