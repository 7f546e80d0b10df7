#pragma once
// A document the engine shows again from its back-forward cache gets no new window, so the
// host cannot see its return by itself: the document tells it, from the bridge's world, where
// page scripts can neither fake nor stop the notice.
#include <webkit2/webkit-web-extension.h>

#include <cstdint>

namespace questry::shell::gtk {

// Sends "document-shown" with the document's id whenever the engine restores it.
void notify_returns(std::uint64_t document, JSCContext* bridge_context);

}  // namespace questry::shell::gtk
