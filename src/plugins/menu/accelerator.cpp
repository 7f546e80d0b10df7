#include "plugins/menu/accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "bridge/ipc/text_template.hpp"

namespace questry::plugins::menu {
namespace {

constexpr std::string_view invalid_text = "invalid accelerator `{}`: {}";

// Page names in lower case, and the key names of the X keysym table the backends read.
constexpr std::array<std::pair<std::string_view, std::string_view>, 38> named_keys{{
    {"enter", "Return"},      {"return", "Return"},        {"tab", "Tab"},
    {"space", "space"},       {"backspace", "BackSpace"},  {"delete", "Delete"},
    {"del", "Delete"},        {"insert", "Insert"},        {"home", "Home"},
    {"end", "End"},           {"pageup", "Page_Up"},       {"pagedown", "Page_Down"},
    {"up", "Up"},             {"arrowup", "Up"},           {"down", "Down"},
    {"arrowdown", "Down"},    {"left", "Left"},            {"arrowleft", "Left"},
    {"right", "Right"},       {"arrowright", "Right"},     {"escape", "Escape"},
    {"esc", "Escape"},        {"plus", "plus"},            {"minus", "minus"},
    {"-", "minus"},           {"comma", "comma"},          {",", "comma"},
    {"period", "period"},     {".", "period"},             {"slash", "slash"},
    {"/", "slash"},           {"equal", "equal"},          {"=", "equal"},
    {"backslash", "backslash"}, {";", "semicolon"},        {"'", "apostrophe"},
    {"[", "bracketleft"},     {"]", "bracketright"},
}};

std::string lower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

bool apply_modifier(const std::string& name, shell::MenuAccelerator& accelerator) {
  if (name == "ctrl" || name == "control" || name == "cmdorctrl" || name == "commandorcontrol" ||
      name == "cmdorcontrol" || name == "commandorctrl") {
    accelerator.control = true;
  } else if (name == "shift") {
    accelerator.shift = true;
  } else if (name == "alt" || name == "option") {
    accelerator.alt = true;
  } else if (name == "super" || name == "cmd" || name == "command" || name == "meta") {
    accelerator.super = true;
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> key_name(const std::string& name) {
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return name;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c); })) {
    const int number = std::stoi(name.substr(1));
    if (number >= 1 && number <= 24 && name[1] != '0') return "F" + std::to_string(number);
  }
  for (const auto& [page_name, key] : named_keys) {
    if (page_name == name) return std::string(key);
  }
  return std::nullopt;
}

}  // namespace

Result<shell::MenuAccelerator> parse_accelerator(std::string_view text) {
  const auto invalid = [&](const std::string& reason) { return fail(bridge::fill(invalid_text, {text, reason})); };
  std::vector<std::string> parts;
  std::string_view rest = text;
  // A trailing "++" is the plus key after the last separator.
  const bool plus_key = rest.ends_with("++");
  if (plus_key) rest.remove_suffix(2);
  for (std::size_t plus = rest.find('+'); !rest.empty(); plus = rest.find('+')) {
    parts.emplace_back(rest.substr(0, plus));
    if (plus == std::string_view::npos) break;
    rest.remove_prefix(plus + 1);
    if (rest.empty()) parts.emplace_back();
  }
  if (plus_key) parts.emplace_back("plus");
  if (parts.empty() || parts.back().empty()) return invalid("no key");

  shell::MenuAccelerator accelerator;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!apply_modifier(lower(parts[i]), accelerator)) return invalid("unknown modifier `" + parts[i] + "`");
  }
  const auto key = key_name(lower(parts.back()));
  if (!key) return invalid("unknown key `" + parts.back() + "`");
  accelerator.key = *key;
  return accelerator;
}

}  // namespace questry::plugins::menu
