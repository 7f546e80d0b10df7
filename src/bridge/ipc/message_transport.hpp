#pragma once
// The message transport: the JSON text a page posts through the web view's message channel
// when its request transport failed.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "bridge/invoke.hpp"

namespace questry::bridge {

// The longest text a page may post. A quarter of the request transport's body limit: the
// message channel is only the fallback of pages whose requests fail, and 16 MiB still carries a
// 10 MB text argument.
inline constexpr std::size_t posted_message_limit = std::size_t{16} << 20;

struct PostedMessage {
  InvokeRequest request;
  // Set by the page once its requests failed; answers must then avoid the response channel,
  // whose fetch would fail the same way.
  bool custom_protocol_ipc_blocked = false;
};

// The invoke key a posted text presents, read without parsing it: the keyed channel appends the
// key as the text's last member, `,"__BRIDGE_INVOKE_KEY__":"<key>"}`. Empty when the text does
// not end that way, so a text without the key is refused before a byte of it is parsed.
std::string_view presented_invoke_key(std::string_view text);

// An object with the members cmd, callback, error, payload, options (optional) and
// __BRIDGE_INVOKE_KEY__, or an array of the six in that order. `page_origin` is the posting
// document's own origin, as the engine reported it. A text longer than posted_message_limit is
// refused unread.
Result<PostedMessage> parse_posted_message(std::string_view text, std::string_view page_origin);

// The page's console error call for a message that did not parse, "JSON error: <message>".
std::string console_error_script(std::string_view message);

}  // namespace questry::bridge
