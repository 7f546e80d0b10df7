#pragma once
// What a document's page scripts get from the web process: the global `ipc` object and the
// keyed channel the invoke transport takes, both bound to the document; and the host's way
// back into one document.
#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "document_binding.hpp"

namespace questry::shell::gtk {

// Defines `ipc` and the keyed channel in the document's window, before its own scripts run.
void install_page_channel(const std::shared_ptr<DocumentBinding>& binding, JSCContext* page_context);

// The bridge-world function through which a keyed channel hands back its answers.
JSCValue* answer_function(JSCContext* bridge_context);

// Runs the host's "evaluate" messages, (document id, script), in that document when it is
// still its frame's, and answers each once it ran; id 0 names the top-level document.
gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer);

}  // namespace questry::shell::gtk
