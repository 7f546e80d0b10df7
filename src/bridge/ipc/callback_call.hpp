#pragma once
// The page callback that a script written by run_callback_script calls, read back from the
// script: a web view that can call the page's function itself need not compile the script.
#include <cstdint>
#include <optional>
#include <string_view>

namespace questry::bridge {

inline constexpr std::string_view run_callback_prefix = "__BRIDGE_INTERNALS__.runCallback(";

struct CallbackCall {
  std::uint32_t id;
  // All between the id and the closing parenthesis, a view into the script. A script that
  // only looks like the form may hold more than one expression there, so only a value read as
  // data (as JSON) may stand for it.
  std::string_view value_js;
  bool operator==(const CallbackCall&) const = default;
};

// The call, when `script` has the form "__BRIDGE_INTERNALS__.runCallback(<id>, <value>)".
std::optional<CallbackCall> callback_call_of(std::string_view script);

}  // namespace questry::bridge
