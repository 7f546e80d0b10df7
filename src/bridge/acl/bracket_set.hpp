#pragma once
// The "[…]" set of a glob-style pattern, shared by the window-label patterns of grants and the
// opener's scope patterns: a leading "!" negates it, its first member is literal (so "[]]" is
// the set holding "]"), and "a-z" is a range.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace questry::bridge::acl {

struct BracketSet {
  bool negated = false;
  std::string ranges;    // pairs of characters, low then high
  std::size_t end = 0;   // where the closing "]" stands
};

struct BracketSetError {
  enum class Kind { BackwardsRange, Unclosed };
  Kind kind = Kind::Unclosed;
  std::string range;  // the offending "z-a", for a backwards range
};

// Reads the set whose "[" stands at `open`.
std::expected<BracketSet, BracketSetError> read_bracket_set(std::string_view pattern, std::size_t open);

}  // namespace questry::bridge::acl
