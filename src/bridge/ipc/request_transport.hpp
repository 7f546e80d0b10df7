#pragma once
// The request transport: a page's POST to the ipc scheme becomes an invoke request, and the
// invoke's answer becomes the HTTP answer.
#include <variant>

#include "bridge/invoke.hpp"
#include "shell/custom_protocol.hpp"

namespace questry::bridge {

// The request to hand to the dispatcher, or the answer to send at once: the preflight, a
// refused method, a web view that is gone, or the first header or body the call gets wrong.
// Taken by value so that its headers and body move into the invoke request.
std::variant<shell::ProtocolResponse, InvokeRequest> parse_ipc_request(shell::ProtocolRequest request,
                                                                       bool webview_alive);

// The HTTP form of an invoke's answer; the payload moves into the body.
shell::ProtocolResponse ipc_answer(InvokeResponse response);

}  // namespace questry::bridge
