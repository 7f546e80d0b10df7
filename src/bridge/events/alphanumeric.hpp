#pragma once
// Which code points count as letters or digits, from the Unicode data the build was made
// with, so every platform draws the line in the same place.
#include <cstdint>
#include <span>

namespace questry::bridge {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Sorted, disjoint and not adjacent: Unicode's Alphabetic code points and those of general
// category Nd, Nl or No.
std::span<const CodePointRange> alphanumeric_ranges();

bool is_alphanumeric(char32_t code_point);

}  // namespace questry::bridge
