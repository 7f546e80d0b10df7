/*
 * Turns a glob into a flat token list and walks a label along it without recursion. Compiling
 * rejects malformed sets up front, so matching cannot fail, only answer no. Tokens judge single
 * characters; runs are handled by the walk itself, which backtracks to the latest star.
 */
#include "bridge/acl/label_pattern.hpp"

#include <optional>

#include "bridge/acl/bracket_set.hpp"

namespace questry::bridge::acl {

bool LabelPattern::Token::matches(char c) const {
  switch (kind) {
    case Kind::Literal:
      return c == chars.front();
    case Kind::Set:
      // Steps by pair, so chars must have even length: "aczz" accepts a to c, and z.
      for (std::size_t i = 0; i < chars.size(); i += 2) {
        if (chars[i] <= c && c <= chars[i + 1]) return !negated;
      }
      return negated;
    case Kind::AnyOne:
    case Kind::AnyRun:
      return true;
  }
  return false;
}

Result<LabelPattern> LabelPattern::compile(std::string_view pattern) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*') {
      // A run of stars matches what one star matches.
      if (tokens.empty() || tokens.back().kind != Token::Kind::AnyRun) {
        tokens.push_back({Token::Kind::AnyRun, false, {}});
      }
    } else if (c == '?') {
      tokens.push_back({Token::Kind::AnyOne, false, {}});
    } else if (c == '[') {
      auto set = read_bracket_set(pattern, i);
      if (!set) {
        return fail(set.error().kind == BracketSetError::Kind::Unclosed
                        ? "unclosed [ in label pattern " + std::string(pattern)
                        : "invalid range " + set.error().range + " in label pattern " + std::string(pattern));
      }
      tokens.push_back({Token::Kind::Set, set->negated, std::move(set->ranges)});
      // The loop's ++i skips the character at end, so end must index the set's last character.
      i = set->end;
    } else {
      tokens.push_back({Token::Kind::Literal, false, std::string(1, c)});
    }
  }
  return LabelPattern(std::string(pattern), std::move(tokens));
}

bool LabelPattern::matches(std::string_view label) const {
  std::size_t t = 0;
  std::size_t l = 0;
  // Where to resume after the last star: the token after it and the label position it
  // has swallowed up to. One resume point suffices, since a later star supersedes it.
  std::optional<std::size_t> star_token;
  std::size_t star_label = 0;
  while (l < label.size()) {
    // Tested before matches(), which is true for a star too and would make it consume exactly one
    // character.
    if (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) {
      star_token = ++t;
      star_label = l;
    } else if (t < tokens_.size() && tokens_[t].matches(label[l])) {
      ++t;
      ++l;
    } else if (star_token) {
      // The star swallows one more character and the rest is retried. With *ab on "aab", b fails
      // at index 1, star_label becomes 1, and a and b then match.
      t = *star_token;
      l = ++star_label;
    } else {
      return false;
    }
  }
  while (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) ++t;
  return t == tokens_.size();
}

}  // namespace questry::bridge::acl
