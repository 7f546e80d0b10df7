/*
 * Chooses by kind and size whether a value travels inside the script or is parked for the page to
 * fetch. Either way the caller's argument function wraps the expression holding the value.
 */
#include "bridge/channel/delivery.hpp"

#include "bridge/ipc/callback_script.hpp"

namespace questry::bridge {
namespace {

constexpr std::size_t inline_json_limit = 8192;
constexpr std::size_t inline_bytes_limit = 1024;

// Here argument wraps the name of the promise's parameter, so the callback runs only once the
// fetch resolves.
std::string fetch_script(std::uint32_t id, std::uint32_t data_id, const ChannelArgument& argument) {
  return "__BRIDGE_INTERNALS__.invoke('plugin:__BRIDGE_CHANNEL__|fetch', null, { headers: { 'Bridge-Channel-Id': '" +
         std::to_string(data_id) + "' } }).then((value) => " + run_callback_script(id, argument("value")) +
         ").catch(console.error)";
}

}  // namespace

std::string delivery_script(std::uint32_t id, ChannelBody body, const PageLink& page, const ChannelArgument& argument) {
  // The limit is exclusive: 8191 bytes of JSON go inline, 8192 are parked.
  if (body.kind == ChannelBody::Kind::JsonText && body.data.size() < inline_json_limit) {
    return run_callback_script(id, argument(body.data));
  }
  if (body.kind == ChannelBody::Kind::Bytes && body.data.size() < inline_bytes_limit) {
    return run_callback_script(id, argument("new Uint8Array(" + bytes_as_json_array(body.data) + ").buffer"));
  }
  return fetch_script(id, page.queue.get().park(std::move(body), page.document), argument);
}

}  // namespace questry::bridge
