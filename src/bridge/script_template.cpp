/*
 * Renders a stored script by swapping markers for values. The slots are first flattened into one
 * list of marker and replacement text, with JSON values turned into JavaScript expressions on the
 * way. A single left-to-right walk over the source text then copies the stretches between markers
 * and puts in the replacements.
 */
#include "bridge/script_template.hpp"

namespace questry::bridge {

namespace {

struct Slot {
  std::string marker;
  std::string replacement;
};

std::string json_parse_expression(const nlohmann::json& value) {
  // Replacing invalid UTF-8 keeps rendering infallible; slot values are labels and fixed texts.
  const std::string json = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string expression = "JSON.parse('";
  for (const char c : json) {
    // The JSON sits inside a single-quoted JavaScript literal, which undoes one level of escaping
    // before JSON.parse sees the text. So it's is written it\'s, and a JSON \n is written \\n.
    if (c == '\\' || c == '\'') expression += '\\';
    expression += c;
  }
  return expression + "')";
}

std::vector<Slot> slots_of(const std::vector<std::pair<std::string, nlohmann::json>>& template_slots,
                           const std::vector<std::pair<std::string, std::string>>& raw_slots) {
  std::vector<Slot> slots;
  for (const auto& [name, value] : template_slots) {
    slots.push_back({"__TEMPLATE_" + name + "__", json_parse_expression(value)});
  }
  for (const auto& [name, text] : raw_slots) slots.push_back({"__RAW_" + name + "__", text});
  return slots;
}

}  // namespace

std::string render_template(std::string_view text,
                            const std::vector<std::pair<std::string, nlohmann::json>>& template_slots,
                            const std::vector<std::pair<std::string, std::string>>& raw_slots) {
  const std::vector<Slot> slots = slots_of(template_slots, raw_slots);
  std::string rendered;
  std::size_t position = 0;
  while (true) {
    // The earliest marker wins; at one position the longer marker does.
    const Slot* next = nullptr;
    std::size_t next_at = std::string_view::npos;
    for (const auto& slot : slots) {
      const std::size_t at = text.find(slot.marker, position);
      // The npos test also guards next, which is still null as long as next_at is npos.
      if (at < next_at || (at == next_at && at != std::string_view::npos && slot.marker.size() > next->marker.size())) {
        next = &slot;
        next_at = at;
      }
    }
    if (!next) break;
    rendered.append(text.substr(position, next_at - position));
    rendered += next->replacement;
    position = next_at + next->marker.size();
  }
  rendered.append(text.substr(position));
  return rendered;
}

}  // namespace questry::bridge
