/*
 * Passes one value unwrapped to the callback, leaving delivery_script to choose between inline
 * text and a fetch.
 */
#include "bridge/channel/response_channel.hpp"

#include "bridge/channel/delivery.hpp"

namespace questry::bridge {

void send_on_response_channel(const PageLink& page, std::uint32_t id, ChannelBody body) {
  page.evaluate(delivery_script(id, std::move(body), page, [](std::string_view value) {
    return std::string(value);
  }));
}

}  // namespace questry::bridge
