#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace questry::bridge {

// The per-run secret every invoke must present. It lives in memory only and is never
// written out.
class InvokeKey {
 public:
  static constexpr std::size_t random_bytes = 16;
  using RandomSource = std::function<void(std::span<std::uint8_t>)>;

  // 16 bytes from `random`, Z85-encoded to 20 characters.
  static InvokeKey generate(const RandomSource& random);

  const std::string& text() const { return text_; }
  // Compares in constant time, so timing tells a page nothing about the key.
  bool matches(std::string_view presented) const;

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace questry::bridge
