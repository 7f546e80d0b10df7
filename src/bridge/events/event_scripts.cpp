#include "bridge/events/event_scripts.hpp"

#include <nlohmann/json.hpp>

#include "bridge/script_template.hpp"

namespace questry::bridge {

// Embedded from src/bridge/events/ at build time.
extern const std::string_view event_listen_script;
extern const std::string_view event_emit_script;

namespace {

// The body of a single-quoted script string. Page names are checked, but the host emits
// names of its own, and none may end the string early.
std::string single_quoted_body(std::string_view text) {
  std::string body;
  for (const char c : text) {
    if (c == '\\' || c == '\'') body += '\\';
    body += c;
  }
  return body;
}

}  // namespace

std::string listen_script(std::string_view event, const EventTarget& target, std::uint32_t id,
                          std::uint32_t handler) {
  return render_template(event_listen_script, {{"event", event}, {"target", target}},
                         {{"id", std::to_string(id)}, {"handler", std::to_string(handler)}});
}

std::string emit_script(std::string_view event, std::string_view payload_json, const std::vector<std::uint32_t>& ids) {
  return render_template(
      event_emit_script, {},
      {{"event", single_quoted_body(event)}, {"payload", std::string(payload_json)}, {"ids", nlohmann::json(ids).dump()}});
}

}  // namespace questry::bridge
