#include "shell/download_name.hpp"

#include <array>

namespace questry::shell {
namespace {

// U+200E, U+200F, U+202A–U+202E and U+2066–U+2069 in UTF-8: marks and overrides that make
// text show in another order than it is stored.
constexpr std::array<std::string_view, 11> reordering_marks = {
    "\u200E", "\u200F", "\u202A", "\u202B", "\u202C", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068", "\u2069",
};

unsigned char byte_at(std::string_view text, std::size_t at) { return static_cast<unsigned char>(text[at]); }

bool continues_character(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `at` (no overlong form, no surrogate, nothing
// past U+10FFFF), or 0.
std::size_t character_length(std::string_view text, std::size_t at) {
  const unsigned char lead = byte_at(text, at);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                            : 0;
  if (length == 0 || text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!continues_character(byte_at(text, at + i))) return 0;
  }
  const unsigned char second = byte_at(text, at + 1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

bool is_reordering_mark(std::string_view character) {
  for (const auto mark : reordering_marks) {
    if (character == mark) return true;
  }
  return false;
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  if (const auto separator = suggested.find_last_of("/\\"); separator != std::string_view::npos) {
    suggested.remove_prefix(separator + 1);
  }
  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    const std::size_t length = character_length(suggested, at);
    const std::string_view character = suggested.substr(at, length == 0 ? 1 : length);
    at += character.size();
    // Bytes that are no character and control characters become visible.
    if (length == 0 || byte_at(character, 0) < 0x20 || character == "\x7F") {
      name += '_';
    } else if (!is_reordering_mark(character)) {
      name += character;
    }
  }
  if (name.size() > max_file_name_bytes) {
    std::size_t cut = max_file_name_bytes;
    while (cut > 0 && continues_character(byte_at(name, cut))) --cut;
    name.resize(cut);
  }
  const auto first = name.find_first_not_of(" .");
  if (first == std::string::npos) return std::string(unnamed_download);
  return name.substr(first, name.find_last_not_of(" .") - first + 1);
}

}  // namespace questry::shell

namespace questry::shell {
namespace {

struct TypeExtension {
  std::string_view mime_type;
  std::string_view extension;
};

// The types pages hand out as data: and blob: addresses.
constexpr TypeExtension type_extensions[] = {
    {"image/png", ".png"},        {"image/jpeg", ".jpg"},      {"image/gif", ".gif"},
    {"image/webp", ".webp"},      {"image/svg+xml", ".svg"},   {"image/bmp", ".bmp"},
    {"image/avif", ".avif"},      {"image/x-icon", ".ico"},    {"image/vnd.microsoft.icon", ".ico"},
    {"video/mp4", ".mp4"},        {"video/webm", ".webm"},     {"video/ogg", ".ogv"},
    {"audio/mpeg", ".mp3"},       {"audio/ogg", ".ogg"},       {"audio/wav", ".wav"},
    {"audio/webm", ".weba"},      {"text/plain", ".txt"},      {"text/csv", ".csv"},
    {"text/html", ".html"},       {"application/json", ".json"}, {"application/pdf", ".pdf"},
    {"application/zip", ".zip"},
};

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool has_scheme(std::string_view uri, std::string_view scheme) {
  return uri.size() > scheme.size() && lower_case(uri.substr(0, scheme.size())) == scheme;
}

std::string name_for_type(std::string_view mime_type) {
  const std::string type = lower_case(mime_type.substr(0, mime_type.find(';')));
  const std::string_view major = std::string_view(type).substr(0, type.find('/'));
  const std::string_view stem = major == "image" || major == "video" || major == "audio" ? major : unnamed_download;
  for (const auto& [known, extension] : type_extensions) {
    if (type == known) return std::string(stem) + std::string(extension);
  }
  return std::string(stem);
}

}  // namespace

std::string download_file_name(std::string_view uri, std::string_view suggested, std::string_view mime_type) {
  const std::string name = safe_download_name(suggested);
  if (!has_scheme(uri, "data:") && !has_scheme(uri, "blob:")) return name;
  // The engine names such a download after the address's last part; a name the page gave (a
  // download attribute) is not that.
  const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));
  if (name != unnamed_download && !uri.ends_with(stem)) return name;
  return name_for_type(mime_type);
}

}  // namespace questry::shell
