#pragma once
// Printing belongs to the document the user pressed on. The engine knows which documents the
// user has just activated (a press activates its document and the documents around it, never
// another site's frame inside it); the host knows whether a press is still unspent. So a
// document's print asks here first: without its activation it is refused on the spot; with it,
// the host is asked, spends the press, and the document prints once the host said yes, so the
// host has granted the print before the engine asks it to show the dialog.
#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "document_binding.hpp"

namespace questry::shell::gtk {

void install_print_guard(const std::shared_ptr<DocumentBinding>& binding, JSCContext* page_context);

}  // namespace questry::shell::gtk
