#pragma once
// Which parts of a window's state are recorded and applied.
#include <cstdint>
#include <string_view>

#include "base/result.hpp"

namespace questry::plugins::window_state {

inline constexpr std::string_view invalid_flags_error = "Invalid state flags bits: ";

class RestoreFlags {
 public:
  static constexpr std::uint32_t SIZE = 1;
  static constexpr std::uint32_t POSITION = 2;
  static constexpr std::uint32_t MAXIMIZED = 4;
  static constexpr std::uint32_t VISIBLE = 8;
  static constexpr std::uint32_t DECORATIONS = 16;
  static constexpr std::uint32_t FULLSCREEN = 32;
  static constexpr std::uint32_t ALL = 63;

  // Fails with the page's text when a bit outside the six parts is set.
  static Result<RestoreFlags> from_bits(std::uint32_t bits);
  static constexpr RestoreFlags all() { return RestoreFlags(ALL); }

  constexpr bool has(std::uint32_t part) const { return (bits_ & part) != 0; }
  constexpr std::uint32_t bits() const { return bits_; }

 private:
  constexpr explicit RestoreFlags(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_;
};

}  // namespace questry::plugins::window_state
