#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace questry::bridge::acl {

// A glob over window and web-view labels, compiled once when the grants are built so a
// request only walks the compiled form. `*` is any run, `?` one character, `[...]` one
// character of a set and `[!...]` one outside it; the whole label must match, case counts.
// Labels are ASCII, so a character is a byte.
class LabelPattern {
 public:
  // Fails for an unclosed `[` or a backwards range such as `[z-a]`.
  static Result<LabelPattern> compile(std::string_view pattern);

  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  struct Token {
    enum class Kind { Literal, AnyOne, AnyRun, Set };
    Kind kind = Kind::Literal;
    bool negated = false;
    // Literal: the one character. Set: inclusive ranges as consecutive low/high pairs.
    std::string chars;

    bool matches(char c) const;
  };

  LabelPattern(std::string text, std::vector<Token> tokens) : text_(std::move(text)), tokens_(std::move(tokens)) {}

  std::string text_;
  std::vector<Token> tokens_;
};

}  // namespace questry::bridge::acl
