#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace questry::plugins::opener {

// How a pattern treats the structure of the text it is matched against.
struct GlobOptions {
  // "/" is matched only by a literal "/": `*`, `?` and sets stay inside one path component,
  // and only a whole "**" component crosses components.
  bool literal_separator = false;
  // A "." starting the text or a component is matched only by a literal ".".
  bool literal_leading_dot = false;
};

// A scope glob: `*` any run, `?` one character, `[...]` one of a set, `[!...]` one outside it.
// The whole text must match; case counts.
class GlobPattern {
 public:
  // Fails for an unclosed "[" or a backwards range such as "[z-a]".
  static Result<GlobPattern> compile(std::string_view pattern);

  bool matches(std::string_view text, GlobOptions options) const;
  const std::string& text() const { return text_; }

 private:
  struct Token {
    // AnyComponents is "**" written as a whole component, together with the "/" after it.
    enum class Kind { Literal, AnyOne, AnyRun, AnyComponents, Set };
    Kind kind = Kind::Literal;
    bool negated = false;
    // Literal: the one character. Set: inclusive ranges as consecutive low/high pairs.
    std::string chars;
  };
  class Matcher;

  GlobPattern(std::string text, std::vector<Token> tokens) : text_(std::move(text)), tokens_(std::move(tokens)) {}

  std::string text_;
  std::vector<Token> tokens_;
};

}  // namespace questry::plugins::opener
