#pragma once
// A request the engine routed to the host, as a protocol handler reads it, and the handler's
// answer as the engine takes it.
#include <string>

#include "shell/platform/custom_protocol.hpp"
#include "shell/win32/webview2/com_ptr.hpp"
#include "shell/win32/webview2/webview2_interfaces.hpp"

namespace questry::shell::win32 {

// Method, URL and headers of the engine's request; the body is read from its stream only
// when the handler asks for it.
ProtocolRequest protocol_request(ICoreWebView2WebResourceRequest* request);
// The engine's response object for a handler's answer, or null when it cannot be made.
ComPtr<ICoreWebView2WebResourceResponse> engine_response(ICoreWebView2Environment* environment,
                                                         const ProtocolResponse& response);
// The reason phrase of an HTTP status, as responses carry it.
std::wstring reason_phrase(std::uint16_t status);

}  // namespace questry::shell::win32
