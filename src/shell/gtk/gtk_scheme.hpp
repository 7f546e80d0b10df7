#pragma once
#include <webkit2/webkit2.h>

#include "shell/platform/custom_protocol.hpp"

namespace questry::shell::gtk {

// Hands one engine request for a host-served scheme to `handler`, with a body read only if the
// handler asks for it. The answer may come from any thread; it is delivered on the UI thread.
// A responder dropped without an answer fails the request, so the engine never waits forever.
void serve_scheme_request(WebKitURISchemeRequest* request, const ProtocolHandler& handler);

}  // namespace questry::shell::gtk
