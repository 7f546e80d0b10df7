#pragma once
// The message transport: the JSON text a page posts through the web view's message channel
// when its request transport failed.
#include <string>
#include <string_view>

#include "bridge/invoke.hpp"
#include "config/result.hpp"

namespace questry::bridge {

struct PostedMessage {
  InvokeRequest request;
  // Set by the page once its requests failed; answers must then avoid the response channel,
  // whose fetch would fail the same way.
  bool custom_protocol_ipc_blocked = false;
};

// An object with the members cmd, callback, error, payload, options (optional) and
// __BRIDGE_INVOKE_KEY__, or an array of the six in that order. `page_origin` is the posting
// document's own origin, as the engine reported it.
Result<PostedMessage> parse_posted_message(std::string_view text, std::string_view page_origin);

// The page's console error call for a message that did not parse, "JSON error: <message>".
std::string console_error_script(std::string_view message);

}  // namespace questry::bridge
