#pragma once
// What the Windows backend hands the shell's open call, computed here so that it is the same
// tested code on every build. Texts are UTF-8; the backend widens them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace questry::plugins::opener::windows {

inline constexpr std::uint32_t execute_info_size = 112;  // sizeof(SHELLEXECUTEINFOW) on x86-64
inline constexpr int show_normal = 1;                    // SW_SHOWNORMAL

// The fields of the SHELLEXECUTEINFOW the opener fills; the others stay zero.
struct ShellExecuteParameters {
  std::uint32_t size = execute_info_size;
  std::uint32_t mask = 0;
  bool has_owner_window = false;
  std::optional<std::string> verb;
  std::string file;
  std::optional<std::string> parameters;
  std::optional<std::string> directory;
  int show = show_normal;
  bool operator==(const ShellExecuteParameters&) const = default;
};

// The target with the desktop's default action.
ShellExecuteParameters open_with_default_action(std::string target);
// A folder in an explorer window: what opening an existing folder falls back to when the
// shell cannot select it.
ShellExecuteParameters explore_folder(std::string folder);
// `program` started with the target as its one argument.
ShellExecuteParameters open_with_program(std::string program, std::string_view target);

// One argument as the program's command-line parser reads it back unchanged: wrapped in
// quotes when empty or holding white space or a quote, embedded quotes escaped, and the
// backslashes before a quote (or before the closing quote) doubled.
std::string quote_argument(std::string_view argument);

}  // namespace questry::plugins::opener::windows
