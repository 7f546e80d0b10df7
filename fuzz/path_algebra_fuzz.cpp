// Both path algebras: the first byte picks POSIX (even) or Windows (odd) paths, the rest is
// one path per line; the first is the subject, all of them the elements of resolve and join.
#include <algorithm>
#include <string>
#include <vector>

#include "base/path/path_algebra.hpp"
#include "base/path/posix_path.hpp"
#include "base/path/windows_path.hpp"
#include "fuzz_support.hpp"

namespace questry::fuzz {
namespace {


std::vector<std::string> read_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto [line, rest] = split_once(text, '\n');
    lines.emplace_back(line);
    text = rest;
  }
  return lines;
}

void check_normalize(const path::PathSyntax& syntax, std::string_view subject) {
  const std::string normal = path::normalize(syntax, subject);
  require(path::normalize(syntax, normal) == normal, "normalize is idempotent");
  require(path::is_absolute(syntax, normal) == path::is_absolute(syntax, subject), "normalize keeps absoluteness");
  // Only a leading "." may stay, before a name that would otherwise read as a drive.
  const auto components = syntax.parse(normal).components;
  for (std::size_t at = 0; at < components.size(); ++at) {
    const bool kept_dot = at == 0 && components[at].kind == path::PathComponent::Kind::Current;
    require(kept_dot || components[at].kind == path::PathComponent::Kind::Normal, "a normal path has no . or .. components");
  }
  const std::string command = path::normalize_command(syntax, subject);
  // A prefix is kept as written; what follows it never has a doubled separator.
  const std::string doubled(2, syntax.separator);
  const auto after_prefix = std::string_view(command).substr(syntax.parse(command).prefix_end);
  require(after_prefix.find(doubled) == std::string_view::npos, "no doubled separator after the prefix");
}

void check_parts(const path::PathSyntax& syntax, std::string_view subject) {
  if (const auto dir = path::dirname(syntax, subject)) {
    require(subject.starts_with(*dir) && dir->size() < subject.size(), "dirname is a shorter head of the path");
  }
  const auto base = path::basename(syntax, subject, std::nullopt);
  // Verbatim Windows paths take "/" literally, so only the main separator never occurs in a name.
  if (base) require(!base->empty() && !base->contains(syntax.separator), "basename is one component");
  if (const auto ext = path::extname(syntax, subject)) {
    require(base && base->ends_with("." + *ext), "extname is the end of the basename");
    const auto stem = path::basename(syntax, subject, "." + *ext);
    require(stem && *stem + "." + *ext == *base, "basename less its extension is the stem");
  }
}

void check_combinations(const path::PathSyntax& syntax, const std::string& absolute_base,
                        const std::vector<std::string>& elements) {
  const std::string resolved = path::resolve(syntax, absolute_base, elements);
  // "D:rel" names a place relative to that drive's current folder, which resolve cannot know.
  const bool drive_relative = std::ranges::any_of(elements, [&](const std::string& element) {
    return syntax.parse(element).prefix_end > 0 && !path::is_absolute(syntax, element);
  });
  // "\\?" and "\\." read as a share on a server named "?" or "."; a root written after one
  // turns it into a verbatim or device prefix, and no text can say otherwise.
  const bool nameless_share = std::ranges::any_of(elements, [&](const std::string& element) {
    const auto prefix = syntax.parse(element).prefix();
    return prefix.size() == 3 && (prefix[2] == '?' || prefix[2] == '.');
  });
  require(drive_relative || nameless_share || path::is_absolute(syntax, resolved),
          "resolving against an absolute base stays absolute");
  const std::string joined = path::join(syntax, elements);
  require(!joined.empty(), "join never answers nothing");
  require(joined == "." || path::normalize(syntax, joined) == joined, "join answers a normal path");
}

}  // namespace
}  // namespace questry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace questry;
  if (size == 0) return 0;
  const bool windows = (data[0] & 1) != 0;
  const auto& syntax = windows ? path::windows_syntax : path::posix_syntax;
  const auto elements = fuzz::read_lines(fuzz::as_text(data + 1, size - 1));
  const std::string subject = elements.empty() ? std::string() : elements.front();
  fuzz::check_normalize(syntax, subject);
  fuzz::check_parts(syntax, subject);
  fuzz::check_combinations(syntax, windows ? R"(C:\base)" : "/base", elements);
  return 0;
}
