#pragma once
// Both steps of the request transport, headers then body, as a call that passed the key check
// takes them, for tests, benchmarks and fuzzing of what the steps accept. Header-only, so the
// fuzz targets can use it too.
#include <string>
#include <variant>

#include "bridge/ipc/request_transport.hpp"

namespace questry::testing {

// A POST as the engine hands it over, and the body its stream gives.
struct SentRequest {
  shell::ProtocolRequest request;
  std::string body;
};

inline std::variant<shell::ProtocolResponse, bridge::InvokeRequest> parse_ipc(const SentRequest& sent,
                                                                              bool webview_alive = true) {
  auto read = bridge::read_ipc_call(sent.request, webview_alive);
  if (auto* answer = std::get_if<shell::ProtocolResponse>(&read)) return std::move(*answer);
  auto& call = std::get<bridge::IpcCall>(read);
  if (!call.body_type) return bridge::ipc_refusal(call.body_type.error().message);
  auto body = bridge::read_ipc_body(*call.body_type, sent.body);
  if (!body) return bridge::ipc_refusal(body.error().message);
  call.request.body = std::move(*body);
  return std::move(call.request);
}

}  // namespace questry::testing
