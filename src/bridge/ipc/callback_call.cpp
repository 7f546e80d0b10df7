#include "bridge/ipc/callback_call.hpp"

#include <charconv>

namespace questry::bridge {

std::optional<CallbackCall> callback_call_of(std::string_view script) {
  if (!script.starts_with(run_callback_prefix) || !script.ends_with(')')) return std::nullopt;
  script.remove_prefix(run_callback_prefix.size());
  script.remove_suffix(1);
  std::uint32_t id = 0;
  const auto [digits_end, error] = std::from_chars(script.data(), script.data() + script.size(), id);
  if (error != std::errc() || digits_end == script.data()) return std::nullopt;
  script.remove_prefix(static_cast<std::size_t>(digits_end - script.data()));
  if (!script.starts_with(", ")) return std::nullopt;
  script.remove_prefix(2);
  return CallbackCall{id, script};
}

}  // namespace questry::bridge
