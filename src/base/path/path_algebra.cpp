/*
 * Computes on path text alone, leaving the parser, the separators and the final simplification to
 * the syntax object. The functions parse a path, then cut it at component positions or rebuild it
 * from the kept pieces. Resolving chains push and then normalizes once, while joining concatenates
 * first and normalizes the result.
 */
#include "base/path/path_algebra.hpp"

namespace questry::path {
namespace {

// Gives nothing when the path has no components or its last one is ".." or a leading ".".
std::optional<std::string_view> file_name(const ParsedPath& path) {
  if (path.components.empty() || path.components.back().kind != PathComponent::Kind::Normal) return std::nullopt;
  return path.of(path.components.back());
}

bool ends_in_separator(const PathSyntax& syntax, std::string_view text) {
  return !text.empty() && syntax.is_separator(text.back());
}

}  // namespace

std::string normalize(const PathSyntax& syntax, std::string_view path) {
  const ParsedPath parsed = syntax.parse(path);
  std::vector<std::string_view> kept;
  for (const auto& component : parsed.components) {
    if (component.kind == PathComponent::Kind::Parent) {
      // A ".." with nothing left to remove is dropped, even without a root: "a/../../b" gives "b".
      if (!kept.empty()) kept.pop_back();
    } else if (component.kind == PathComponent::Kind::Normal) {
      kept.push_back(parsed.of(component));
    }
  }
  std::string text(parsed.prefix());
  // A prefix without a name ("\\?\", "\\.\") already ends in the root's separator. Only the
  // main one counts: a verbatim prefix takes "/" as part of its name.
  if (parsed.root && !text.ends_with(syntax.separator)) text += syntax.separator;
  // A first component such as "C:" would read as a drive once its ".\" is gone.
  if (text.empty() && !kept.empty() && syntax.parse(kept.front()).prefix_end > 0) text = {'.', syntax.separator};
  for (std::size_t index = 0; index < kept.size(); ++index) {
    if (index > 0) text += syntax.separator;
    text += kept[index];
  }
  return text;
}

std::string normalize_command(const PathSyntax& syntax, std::string_view path) {
  std::string text = syntax.simplify(normalize(syntax, path));
  // These two normalize to nothing, so they are returned as written.
  if (text.empty() && (path == "." || path == "..")) return std::string(path);
  // The root is already a separator; never answer a doubled one.
  if (ends_in_separator(syntax, path) && !ends_in_separator(syntax, text)) text += syntax.separator;
  return text;
}

// A tail with a prefix replaces the base, and one with only a root keeps just the base's prefix:
// "C:\a" and "\b" give "C:\b".
std::string push(const PathSyntax& syntax, std::string base, std::string_view tail) {
  const ParsedPath parsed_tail = syntax.parse(tail);
  if (parsed_tail.prefix_end > 0 || parsed_tail.root) {
    if (parsed_tail.prefix_end > 0) return std::string(tail);
    // The root is written with the main separator: after a verbatim prefix "/" would be a name.
    return std::string(syntax.parse(base).prefix()) + syntax.separator + std::string(tail.substr(1));
  }
  // A separator after an empty base would turn a relative tail into a rooted path.
  if (!base.empty() && !ends_in_separator(syntax, base)) base += syntax.separator;
  return base + std::string(tail);
}

std::string resolve(const PathSyntax& syntax, std::string current, const std::vector<std::string>& paths) {
  // A later rooted element discards the earlier ones: "/a" with "b", "/c", "d" becomes "/c/d".
  for (const auto& element : paths) current = push(syntax, std::move(current), element);
  return syntax.simplify(normalize(syntax, current));
}

// Unlike push, a rooted element does not start over: "a" and "/b" give "a/b".
std::string join(const PathSyntax& syntax, const std::vector<std::string>& paths) {
  std::string joined;
  for (const auto& element : paths) {
    joined += element;
    // An empty element adds no separator, so it cannot make the path rooted.
    if (!element.empty() && !ends_in_separator(syntax, element)) joined += syntax.separator;
  }
  std::string text = normalize(syntax, joined);
  return text.empty() ? "." : text;
}

std::optional<std::string> dirname(const PathSyntax& syntax, std::string_view path) {
  const ParsedPath parsed = syntax.parse(path);
  if (parsed.components.empty()) return std::nullopt;
  const std::size_t count = parsed.components.size();
  // A single component leaves prefix and root: "/a" gives "/", "a" gives an empty string.
  // Otherwise the cut drops trailing separators too: "/a/b/" gives "/a".
  const std::size_t end = count == 1 ? parsed.body_begin : parsed.components[count - 2].end;
  return std::string(path.substr(0, end));
}

std::optional<std::string> extname(const PathSyntax& syntax, std::string_view path) {
  const auto name = file_name(syntax.parse(path));
  if (!name) return std::nullopt;
  const std::size_t dot = name->rfind('.');
  // A leading dot marks no extension, so ".profile" has none; "a." has an empty one.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return std::string(name->substr(dot + 1));
}

std::optional<std::string> basename(const PathSyntax& syntax, std::string_view path, std::optional<std::string_view> ext) {
  auto name = file_name(syntax.parse(path));
  if (!name) return std::nullopt;
  // The suffix is compared as plain text: "a.txt" without ".txt" is "a", but without "txt" it is
  // "a.".
  if (ext && name->ends_with(*ext)) name->remove_suffix(ext->size());
  return std::string(*name);
}

bool is_absolute(const PathSyntax& syntax, std::string_view path) {
  const ParsedPath parsed = syntax.parse(path);
  // Where the syntax demands a prefix, a root alone, as in "\a", is not absolute.
  return parsed.root && (!syntax.absolute_needs_prefix || parsed.prefix_end > 0);
}

}  // namespace questry::path
