/*
 * Fills text patterns in one left-to-right pass, copying the pattern's pieces and the values in
 * turn.
 */
#include "bridge/ipc/text_template.hpp"

namespace questry::bridge {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  auto value = values.begin();
  std::size_t at = 0;
  // Only the pattern is searched, so "{}" inside a value stays literal; surplus slots remain as
  // written.
  for (auto slot = pattern.find("{}"); slot != std::string_view::npos && value != values.end();
       slot = pattern.find("{}", at)) {
    text.append(pattern.substr(at, slot - at)).append(*value++);
    at = slot + 2;
  }
  return text.append(pattern.substr(at));
}

}  // namespace questry::bridge
