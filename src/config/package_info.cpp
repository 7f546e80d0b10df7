/*
 * Parses semantic version texts strictly: the text fits the format as a whole, or the parse fails
 * with a message that quotes it. The optional parts are cut off from the right, build first and
 * then pre-release, and checked as dotted identifiers. What is left must be three plain numbers.
 */
#include "config/package_info.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace questry::config {
namespace {

Result<std::uint64_t> parse_number(std::string_view part, std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // from_chars stops at the first character it cannot use, so the end check rejects "3.4" and
  // "3x"; a value beyond 64 bits sets error. "0" passes, "01" does not.
  if (part.empty() || error != std::errc{} || end != part.data() + part.size() ||
      (part.size() > 1 && part.front() == '0')) {
    return fail("invalid semantic version \"" + std::string(text) + "\"");
  }
  return value;
}

bool valid_identifiers(std::string_view identifiers) {
  if (identifiers.empty()) return false;
  std::size_t start = 0;
  while (start <= identifiers.size()) {
    // Without a further dot the end is clamped to the size, start becomes size + 1 and the loop
    // ends. The <= above gives "a." one more round, whose empty identifier fails.
    const auto dot = std::min(identifiers.find('.', start), identifiers.size());
    const auto identifier = identifiers.substr(start, dot - start);
    const bool valid = !identifier.empty() && std::ranges::all_of(identifier, [](unsigned char c) {
      return std::isalnum(c) || c == '-';
    });
    if (!valid) return false;
    start = dot + 1;
  }
  return true;
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  SemanticVersion version;
  std::string_view core = text;
  const auto invalid = [&] { return fail("invalid semantic version \"" + std::string(text) + "\""); };
  // The build part goes first because it may contain '-': in "1.0.0+a-b" the dash belongs to the
  // build.
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    version.build = std::string(core.substr(plus + 1));
    core = core.substr(0, plus);
    if (!valid_identifiers(version.build)) return invalid();
  }
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(core.substr(dash + 1));
    core = core.substr(0, dash);
    if (!valid_identifiers(version.pre_release)) return invalid();
  }
  const auto first_dot = core.find('.');
  const auto second_dot = first_dot == std::string_view::npos ? first_dot : core.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) return invalid();
  auto major = parse_number(core.substr(0, first_dot), text);
  auto minor = parse_number(core.substr(first_dot + 1, second_dot - first_dot - 1), text);
  auto patch = parse_number(core.substr(second_dot + 1), text);
  if (!major || !minor || !patch) return invalid();
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace questry::config
