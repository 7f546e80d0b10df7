#include "base/path/windows_path.hpp"

#include <algorithm>

namespace questry::path {
namespace {

constexpr std::string_view verbatim = R"(\\?\)";
constexpr std::string_view verbatim_share = R"(UNC\)";
constexpr std::string_view device = R"(\\.\)";

bool is_any_slash(char c) { return c == '\\' || c == '/'; }
bool is_backslash(char c) { return c == '\\'; }

bool is_drive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// Where the piece that starts at `from` ends: at the next separator, or the end.
std::size_t piece_end(std::string_view text, std::size_t from, bool (*is_separator)(char)) {
  const auto found = std::find_if(text.begin() + from, text.end(), is_separator);
  return static_cast<std::size_t>(found - text.begin());
}

// Where the name that starts at `from` ends. Separators before it are skipped: doubled
// separators name nothing, and a prefix that stopped at them would take in the first
// component once the path is normalized.
std::size_t name_end(std::string_view text, std::size_t from, bool (*is_separator)(char)) {
  while (from < text.size() && is_separator(text[from])) ++from;
  return piece_end(text, from, is_separator);
}

// "server\share" from `from` on: the end of the share, or of the server when no share follows.
std::size_t share_end(std::string_view text, std::size_t from, bool (*is_separator)(char)) {
  const std::size_t server = name_end(text, from, is_separator);
  if (server == text.size()) return server;
  return name_end(text, server + 1, is_separator);
}

struct Prefix {
  std::size_t end = 0;
  bool implies_root = false;
  bool verbatim = false;
};

Prefix find_prefix(std::string_view text) {
  if (text.starts_with(verbatim)) {
    const std::string_view rest = text.substr(verbatim.size());
    if (rest.starts_with(verbatim_share)) {
      return {share_end(text, verbatim.size() + verbatim_share.size(), is_backslash), true, true};
    }
    if (is_drive(rest)) return {verbatim.size() + 2, false, true};
    return {name_end(text, verbatim.size(), is_backslash), true, true};
  }
  if (text.starts_with(device)) return {name_end(text, device.size(), is_any_slash), true, false};
  if (text.size() > 2 && is_any_slash(text[0]) && is_any_slash(text[1]) && !is_any_slash(text[2])) {
    return {share_end(text, 2, is_any_slash), true, false};
  }
  if (is_drive(text)) return {2, false, false};
  return {};
}

ParsedPath parse_windows(std::string_view text) {
  const Prefix prefix = find_prefix(text);
  const auto is_separator = prefix.verbatim ? is_backslash : is_any_slash;
  ParsedPath path;
  path.text = text;
  path.prefix_end = prefix.end;
  const bool written_root = prefix.end < text.size() && is_separator(text[prefix.end]);
  path.root = written_root || prefix.implies_root;
  path.body_begin = prefix.end + (written_root ? 1 : 0);
  split_components(path, is_separator);
  return path;
}

}  // namespace

std::string without_verbatim_prefix(std::string text) {
  const std::string_view view(text);
  if (!view.starts_with(verbatim)) return text;
  const std::string_view rest = view.substr(verbatim.size());
  if (!is_drive(rest) || rest.size() < 3 || rest[2] != '\\') return text;
  // Verbatim text keeps "/", "." and ".." literally; without the prefix they would change meaning.
  for (std::size_t begin = 3; begin <= rest.size();) {
    const std::size_t end = piece_end(rest, begin, is_backslash);
    const std::string_view piece = rest.substr(begin, end - begin);
    if (piece == "." || piece == ".." || piece.find('/') != std::string_view::npos) return text;
    begin = end + 1;
  }
  return std::string(rest);
}

const PathSyntax windows_syntax{'\\', true, is_any_slash, parse_windows, without_verbatim_prefix};

}  // namespace questry::path
