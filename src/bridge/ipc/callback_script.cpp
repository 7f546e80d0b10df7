#include "bridge/ipc/callback_script.hpp"

#include "bridge/ipc/callback_call.hpp"

namespace questry::bridge {
namespace {

constexpr std::size_t literal_limit = 10240;
// Script engines cap string length near 2^30; a longer parse form would not load.
constexpr std::size_t parse_form_limit = (std::size_t{1} << 30) - 2;

}  // namespace

std::string run_callback_script(std::uint32_t id, std::string_view value_js) {
  return std::string(run_callback_prefix)
      .append(std::to_string(id))
      .append(", ")
      .append(value_js)
      .append(")");
}

std::string value_for_script(std::string_view json_text) {
  if (json_text.size() <= literal_limit || !(json_text.starts_with('{') || json_text.starts_with('['))) {
    return std::string(json_text);
  }
  std::string parse_form = "JSON.parse('";
  parse_form.reserve(json_text.size() + json_text.size() / 8 + 16);
  for (const char c : json_text) {
    if (c == '\\' || c == '\'') parse_form.push_back('\\');
    parse_form.push_back(c);
  }
  parse_form.append("')");
  return parse_form.size() < parse_form_limit ? parse_form : std::string(json_text);
}

std::string bytes_as_json_array(std::string_view bytes) {
  std::string array = "[";
  array.reserve(bytes.size() * 4 + 2);
  for (const char byte : bytes) {
    if (array.size() > 1) array.push_back(',');
    array.append(std::to_string(static_cast<unsigned char>(byte)));
  }
  return array.append("]");
}

}  // namespace questry::bridge
