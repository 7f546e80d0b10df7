/*
 * Reads a bracketed set into low-high character pairs in one forward pass, a single character
 * becoming a pair with itself: "[!a-cx]" is negated, has the ranges "acxx" and ends at 6.
 */
#include "bridge/acl/bracket_set.hpp"

namespace questry::bridge::acl {

std::expected<BracketSet, BracketSetError> read_bracket_set(std::string_view pattern, std::size_t open) {
  BracketSet set;
  std::size_t j = open + 1;
  if (j < pattern.size() && pattern[j] == '!') {
    set.negated = true;
    ++j;
  }
  for (bool first = true; j < pattern.size() && (first || pattern[j] != ']'); first = false) {
    const char low = pattern[j];
    // A "-" just before "]" is literal, so "[a-]" holds "a" and "-".
    const bool range = j + 2 < pattern.size() && pattern[j + 1] == '-' && pattern[j + 2] != ']';
    const char high = range ? pattern[j + 2] : low;
    if (high < low) {
      return std::unexpected(BracketSetError{BracketSetError::Kind::BackwardsRange, std::string(pattern.substr(j, 3))});
    }
    set.ranges += low;
    set.ranges += high;
    j += range ? 3 : 1;
  }
  if (j >= pattern.size()) return std::unexpected(BracketSetError{});
  set.end = j;
  return set;
}

}  // namespace questry::bridge::acl
