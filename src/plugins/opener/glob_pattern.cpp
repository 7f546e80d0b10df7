#include "plugins/opener/glob_pattern.hpp"

#include <algorithm>

#include "bridge/acl/bracket_set.hpp"

namespace questry::plugins::opener {
namespace {

bool in_set(const std::string& ranges, char c) {
  for (std::size_t i = 0; i < ranges.size(); i += 2) {
    if (ranges[i] <= c && c <= ranges[i + 1]) return true;
  }
  return false;
}

// "**" counts as a component only with nothing but separators or the ends around it.
bool is_whole_component_star_pair(std::string_view pattern, std::size_t at) {
  const bool starts_component = at == 0 || pattern[at - 1] == '/';
  const std::size_t after = at + 2;
  return starts_component && (after == pattern.size() || pattern[after] == '/');
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  const auto invalid = [&](std::string_view why) {
    return fail("invalid glob pattern `" + std::string(pattern) + "`: " + std::string(why));
  };
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '*' && pattern.substr(i, 2) == "**" && is_whole_component_star_pair(pattern, i)) {
      const bool with_separator = i + 2 < pattern.size();
      tokens.push_back({Token::Kind::AnyComponents, false, with_separator ? "/" : ""});
      i += with_separator ? 2 : 1;
    } else if (c == '*') {
      // A run of stars inside a name matches what one star matches.
      if (tokens.empty() || tokens.back().kind != Token::Kind::AnyRun) tokens.push_back({Token::Kind::AnyRun, false, {}});
    } else if (c == '?') {
      tokens.push_back({Token::Kind::AnyOne, false, {}});
    } else if (c == '[') {
      auto set = bridge::acl::read_bracket_set(pattern, i);
      if (!set) {
        return invalid(set.error().kind == bridge::acl::BracketSetError::Kind::Unclosed
                           ? std::string("unclosed [")
                           : "backwards range " + set.error().range);
      }
      tokens.push_back({Token::Kind::Set, set->negated, std::move(set->ranges)});
      i = set->end;
    } else {
      tokens.push_back({Token::Kind::Literal, false, std::string(1, c)});
    }
  }
  return GlobPattern(std::string(pattern), std::move(tokens));
}

// Whether tokens[t...] match text[i...], filled from the last token and the end of the text
// backwards, one row per token; a row needs only its own later cells and the next row.
// Iterative, so a long page-supplied text cannot exhaust the stack.
class GlobPattern::Matcher {
 public:
  Matcher(const std::vector<Token>& tokens, std::string_view text, GlobOptions options)
      : tokens_(tokens), text_(text), options_(options) {}

  bool run() const {
    const std::size_t n = text_.size();
    std::vector<char> next(n + 1, 0);
    next[n] = 1;  // no tokens left matches only the empty rest
    std::vector<char> row(n + 1, 0);
    for (std::size_t t = tokens_.size(); t-- > 0;) {
      for (std::size_t i = n + 1; i-- > 0;) row[i] = cell(tokens_[t], i, row, next);
      std::swap(row, next);
    }
    return next[0] != 0;
  }

 private:
  bool component_start(std::size_t i) const { return i == 0 || text_[i - 1] == '/'; }

  // Whether a wildcard may stand for text[i].
  bool wildcard_takes(std::size_t i) const {
    if (i >= text_.size()) return false;
    if (options_.literal_separator && text_[i] == '/') return false;
    return !(options_.literal_leading_dot && text_[i] == '.' && component_start(i));
  }

  // row: this token's cells after i (already filled); next: the following token's cells.
  bool cell(const Token& token, std::size_t i, const std::vector<char>& row, const std::vector<char>& next) const {
    switch (token.kind) {
      case Token::Kind::Literal:
        return i < text_.size() && text_[i] == token.chars.front() && next[i + 1];
      case Token::Kind::AnyOne:
        return wildcard_takes(i) && next[i + 1];
      case Token::Kind::Set:
        return wildcard_takes(i) && in_set(token.chars, text_[i]) != token.negated && next[i + 1];
      case Token::Kind::AnyRun:
        return next[i] || (wildcard_takes(i) && row[i + 1]);
      case Token::Kind::AnyComponents:
        // Where "/" is an ordinary character, "**" is just a run.
        if (!options_.literal_separator) return next[i] || (wildcard_takes(i) && row[i + 1]);
        return next[i] || whole_component_then(token, i, row);
    }
    return false;
  }

  // One more whole component taken at i, then this token again (or, at the end of a pattern
  // ending in "**", nothing more).
  bool whole_component_then(const Token& token, std::size_t i, const std::vector<char>& row) const {
    if (i >= text_.size() || (options_.literal_leading_dot && text_[i] == '.')) return false;
    const std::size_t end = std::min(text_.find('/', i), text_.size());
    if (end < text_.size()) return row[end + 1];
    return token.chars.empty();
  }

  const std::vector<Token>& tokens_;
  std::string_view text_;
  GlobOptions options_;
};

bool GlobPattern::matches(std::string_view text, GlobOptions options) const {
  return Matcher(tokens_, text, options).run();
}

}  // namespace questry::plugins::opener
