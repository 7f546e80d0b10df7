#include "shell/download_name.hpp"

#include <array>

namespace questry::shell {
namespace {

// U+200E, U+200F, U+202A–U+202E and U+2066–U+2069 in UTF-8: marks and overrides that make
// text show in another order than it is stored.
constexpr std::array<std::string_view, 11> reordering_marks = {
    "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
};

std::size_t reordering_mark_at(std::string_view text, std::size_t at) {
  for (const auto mark : reordering_marks) {
    if (text.substr(at).starts_with(mark)) return mark.size();
  }
  return 0;
}

bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  if (const auto separator = suggested.find_last_of("/\\"); separator != std::string_view::npos) {
    suggested.remove_prefix(separator + 1);
  }
  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    if (const auto mark = reordering_mark_at(suggested, at)) {
      at += mark;
      continue;
    }
    const auto byte = static_cast<unsigned char>(suggested[at++]);
    name += byte < 0x20 || byte == 0x7F ? '_' : static_cast<char>(byte);
  }
  if (name.size() > max_file_name_bytes) {
    std::size_t cut = max_file_name_bytes;
    while (cut > 0 && continues_character(name[cut])) --cut;
    name.resize(cut);
  }
  const auto first = name.find_first_not_of(" .");
  if (first == std::string::npos) return std::string(unnamed_download);
  return name.substr(first, name.find_last_not_of(" .") - first + 1);
}

}  // namespace questry::shell
