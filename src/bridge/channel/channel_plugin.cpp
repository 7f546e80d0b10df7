/*
 * Answers the page's fetch of a parked body, taking the data id from a header and the owner check
 * from the calling document.
 */
#include "bridge/channel/channel_plugin.hpp"

#include "bridge/invoke.hpp"
#include "bridge/ipc/u32_decimal.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view missing_id = "missing channel id header";
constexpr std::string_view not_found = "data not found";

}  // namespace

ChannelPlugin::ChannelPlugin(ChannelQueue& queue) : Plugin("__BRIDGE_CHANNEL__"), queue_(queue) {}

bool ChannelPlugin::handle(Invoke& invoke) {
  if (invoke.command() != "fetch") return false;
  const auto header = invoke.header("Bridge-Channel-Id");
  // An absent header and an unreadable number end in the same refusal.
  const auto data_id = header ? parse_u32_decimal(*header) : std::nullopt;
  if (!data_id) {
    invoke.reject(missing_id);
    return true;
  }
  auto body = queue_.take(*data_id, invoke.page_document());
  if (!body) {
    invoke.reject(not_found);
  } else if (body->kind == ChannelBody::Kind::Bytes) {
    invoke.resolve_raw(std::move(body->data));
  } else {
    invoke.answer({InvokeResponse::Kind::OkJson, std::move(body->data)});
  }
  // True means the call was answered, even by a rejection; false would make the dispatcher reject
  // it as unknown.
  return true;
}

}  // namespace questry::bridge
