#include "assets/text_decoding.hpp"

namespace questry::assets {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The sequence starting at `at`: how many bytes it takes (for a malformed one, its maximal
// invalid subsequence) and whether it is well formed.
struct Sequence {
  std::size_t length;
  bool valid;
};

Sequence sequence_at(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  // The length the lead byte announces, and the range of the second byte, which excludes
  // overlong forms, surrogates and code points beyond U+10FFFF.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
  const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
  std::size_t valid = 1;
  while (valid < length && at + valid < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[at + valid]);
    if (next < (valid == 1 ? low : 0x80) || next > (valid == 1 ? high : 0xbf)) break;
    ++valid;
  }
  return {valid, valid == length};
}

}  // namespace

std::string repair_utf8(std::string bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // ASCII, most of any page, needs no decoding.
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const Sequence sequence = sequence_at(bytes, at);
    if (!sequence.valid) break;
    at += sequence.length;
  }
  // Well-formed text, the usual case, is handed back without a copy.
  if (at == bytes.size()) return bytes;

  std::string text;
  text.reserve(bytes.size());
  text.append(bytes, 0, at);
  while (at < bytes.size()) {
    const Sequence sequence = sequence_at(bytes, at);
    text.append(sequence.valid ? std::string_view(bytes).substr(at, sequence.length) : "\xef\xbf\xbd");
    at += sequence.length;
  }
  return text;
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && hex_digit(text[at + 1]) >= 0 && hex_digit(text[at + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_digit(text[at + 1]) * 16 + hex_digit(text[at + 2])));
      at += 2;
    } else {
      bytes.push_back(text[at]);
    }
  }
  return bytes;
}

}  // namespace questry::assets
