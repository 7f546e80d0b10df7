#pragma once
// The request transport: a page's POST to the ipc scheme becomes an invoke request, and the
// invoke's answer becomes the HTTP answer. A call is read in two steps, its URL and headers
// first and its body only once the invoke key has been checked, so that a call without the
// key never costs the reading of its body.
#include <cstddef>
#include <variant>

#include "bridge/invoke.hpp"
#include "shell/platform/custom_protocol.hpp"

namespace questry::bridge {

// The largest body a call may send. Generous: a 10 MB transfer fits even as JSON text whose
// every character needs a six-character escape. Larger bodies are refused as soon as reading
// passes the limit, so a page cannot make the host hold more.
inline constexpr std::size_t ipc_body_limit = std::size_t{64} << 20;

enum class IpcBodyType { bytes, json };

// A call as its URL and headers give it; its request has everything but the body.
struct IpcCall {
  InvokeRequest request;
  // How the body is to be read, or the refusal its content type earns. That refusal belongs
  // to the body, so it comes after the key check.
  Result<IpcBodyType> body_type;
};

// The call, or the answer to send at once: the preflight, a refused method, a web view that is
// gone, or the first header the call gets wrong (content type, invoke key header, Origin,
// success id, error id, in that order). Taken by value so that its headers move into the
// call; its body is not touched.
std::variant<shell::ProtocolResponse, IpcCall> read_ipc_call(shell::ProtocolRequest request, bool webview_alive);

// The body as the call's type reads it: the bytes as they are, or JSON (an empty body is the
// empty object), with the JSON reader's message when it does not parse.
Result<InvokeBody> read_ipc_body(IpcBodyType type, std::string bytes);

// The answer to a call refused with `text`: 500, the text as the body.
shell::ProtocolResponse ipc_refusal(std::string_view text);
// The answer to a call whose body ran past ipc_body_limit.
shell::ProtocolResponse ipc_body_too_large();

// The HTTP form of an invoke's answer; the payload moves into the body.
shell::ProtocolResponse ipc_answer(InvokeResponse response);

}  // namespace questry::bridge
