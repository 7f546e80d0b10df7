#include "shell/free_file_name.hpp"

namespace questry::shell {
namespace {

// Where the extension starts, ".tar" of a compressed archive included; npos without one.
std::size_t extension_start(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
  constexpr std::string_view archive = ".tar";
  const std::string_view stem = name.substr(0, dot);
  if (stem.size() > archive.size() && stem.ends_with(archive)) return dot - archive.size();
  return dot;
}

// `text` cut to at most `bytes`, never inside a UTF-8 character.
std::string_view cut_between_characters(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

}  // namespace

std::string numbered_file_name(std::string_view name, unsigned number, std::size_t max_bytes) {
  const std::size_t dot = extension_start(name);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
  const std::string_view stem = name.substr(0, name.size() - extension.size());
  const std::string mark = number == 0 ? std::string() : " (" + std::to_string(number) + ")";
  const std::size_t room = max_bytes - partial_file_suffix.size();
  const std::size_t fixed = mark.size() + extension.size();
  // An extension too long to keep leaves the name as plain text.
  if (fixed >= room) return std::string(cut_between_characters(name, room - mark.size())) + mark;
  return std::string(cut_between_characters(stem, room - fixed)) + mark + std::string(extension);
}

FreeName free_file_name(std::string_view name, unsigned first, std::size_t max_bytes,
                        const std::function<bool(const std::string&)>& taken) {
  for (unsigned number = first;; ++number) {
    std::string candidate = numbered_file_name(name, number, max_bytes);
    if (!taken(candidate)) return {std::move(candidate), number};
  }
}

}  // namespace questry::shell
