#pragma once
// Script text through which the host settles page callbacks.
#include <cstdint>
#include <string>
#include <string_view>

namespace questry::bridge {

// "__BRIDGE_INTERNALS__.runCallback(<id>, <value>)"; `value_js` is a script expression.
std::string run_callback_script(std::uint32_t id, std::string_view value_js);

// JSON text as a script expression. Objects and arrays over 10240 bytes become
// JSON.parse('...'), which pages evaluate faster than a literal that size.
std::string value_for_script(std::string_view json_text);

// Bytes as a JSON array of numbers, "[104,105]".
std::string bytes_as_json_array(std::string_view bytes);

}  // namespace questry::bridge
