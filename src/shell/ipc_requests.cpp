#include "shell/ipc_requests.hpp"

namespace questry::shell {

void IpcRequests::serve(ProtocolRequest request, bool webview_alive, std::shared_ptr<const bridge::Caller> caller,
                        ProtocolResponder respond) {
  auto body = std::move(request.body);
  auto headers_read = bridge::read_ipc_call(std::move(request), webview_alive);
  if (auto* answer = std::get_if<ProtocolResponse>(&headers_read)) return respond(std::move(*answer));
  auto& call = std::get<bridge::IpcCall>(headers_read);
  // Before the body is touched: a call without this run's key, or one its page may not make,
  // costs no more than its headers.
  if (!dispatcher_.admits(call.request.invoke_key)) return;
  if (const auto access = dispatcher_.access(call.request, *caller); !access) {
    return respond(bridge::ipc_answer(bridge::InvokeResponse::error(access.error().message)));
  }
  if (!call.body_type) return respond(bridge::ipc_refusal(call.body_type.error().message));
  const std::string webview = caller->webview_label;
  budget_.enter(webview, [this, body = std::move(body), pending = Pending{std::move(call), std::move(caller),
                                                                           std::move(respond), {}}](
                             BodyBudget::Place place) mutable {
    pending.place = std::move(place);
    body(bridge::ipc_body_limit, [this, pending = std::move(pending)](BodyRead read) mutable {
      on_body(std::move(pending), std::move(read));
    });
  });
}

void IpcRequests::on_body(Pending pending, BodyRead read) {
  if (std::holds_alternative<BodyTooLarge>(read)) return pending.respond(bridge::ipc_body_too_large());
  if (const auto* failure = std::get_if<Error>(&read)) return pending.respond(bridge::ipc_refusal(failure->message));
  auto& bytes = std::get<std::string>(read);
  const auto type = *pending.call.body_type;
  if (type == bridge::IpcBodyType::bytes || bytes.size() < parse_on_the_spot_below) {
    return dispatch(std::move(pending), bridge::read_ipc_body(type, std::move(bytes)));
  }
  // The text is released on the worker once parsed; only the parsed value comes back. The
  // worker touches nothing but the platform, which outlives everything the shell owns.
  tasks_.spawn([this, &platform = platform_, pending = std::move(pending), type, bytes = std::move(bytes)]() mutable {
    auto body = bridge::read_ipc_body(type, std::move(bytes));
    platform.post([this, pending = std::move(pending), body = std::move(body)]() mutable {
      dispatch(std::move(pending), std::move(body));
    });
  });
}

void IpcRequests::dispatch(Pending pending, Result<bridge::InvokeBody> body) {
  // Read and parsed: what the command holds from here on is its own business.
  pending.place.reset();
  if (!body) return pending.respond(bridge::ipc_refusal(body.error().message));
  pending.call.request.body = std::move(*body);
  dispatcher_.dispatch(std::move(pending.call.request), *pending.caller,
                       [respond = std::move(pending.respond)](bridge::InvokeResponse response) {
                         respond(bridge::ipc_answer(std::move(response)));
                       });
}

}  // namespace questry::shell
