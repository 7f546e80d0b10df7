#include "bridge/ipc/media_type.hpp"

#include <algorithm>
#include <cctype>

#include "bridge/ipc/headers.hpp"

namespace questry::bridge {
namespace {

constexpr std::string_view white_space = " \t";

std::string_view trim_front(std::string_view text) {
  const auto start = text.find_first_not_of(white_space);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view trim(std::string_view text) {
  text = trim_front(text);
  return text.substr(0, text.find_last_not_of(white_space) + 1);
}

// Takes one quoted string (with backslash escapes) or token off the front of `rest`.
bool take_parameter_value(std::string_view& rest) {
  if (!rest.starts_with('"')) {
    const auto end = std::min(rest.find_first_of("; \t"), rest.size());
    if (!is_token(rest.substr(0, end))) return false;
    rest.remove_prefix(end);
    return true;
  }
  for (std::size_t at = 1; at < rest.size(); ++at) {
    if (rest[at] == '\\') {
      ++at;
    } else if (rest[at] == '"') {
      rest.remove_prefix(at + 1);
      return true;
    }
  }
  return false;
}

// Parameters are checked for form only: no media type this host reads depends on them.
bool valid_parameters(std::string_view rest) {
  while (!rest.empty()) {
    if (!rest.starts_with(';')) return false;
    rest = trim_front(rest.substr(1));
    if (rest.empty() || rest.starts_with(';')) continue;
    const auto equals = rest.find('=');
    if (equals == std::string_view::npos || !is_token(rest.substr(0, equals))) return false;
    rest.remove_prefix(equals + 1);
    if (!take_parameter_value(rest)) return false;
    rest = trim_front(rest);
  }
  return true;
}

}  // namespace

std::optional<std::string> media_type_essence(std::string_view value) {
  value = trim(value);
  const auto end = std::min(value.find(';'), value.size());
  const std::string_view essence = trim(value.substr(0, end));
  const auto slash = essence.find('/');
  if (slash == std::string_view::npos || !is_token(essence.substr(0, slash)) || !is_token(essence.substr(slash + 1))) {
    return std::nullopt;
  }
  if (!valid_parameters(value.substr(end))) return std::nullopt;
  std::string lower(essence);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace questry::bridge
