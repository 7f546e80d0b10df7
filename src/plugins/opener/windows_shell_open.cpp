/*
 * Builds the values of a Windows shell open call as plain data, without making the call. With a
 * named program, `file` holds the program and the target moves into the quoted parameters.
 */
#include "plugins/opener/windows_shell_open.hpp"

namespace questry::plugins::opener::windows {

ShellExecuteParameters open_with_default_action(std::string target) {
  ShellExecuteParameters parameters;
  parameters.file = std::move(target);
  return parameters;
}

ShellExecuteParameters explore_folder(std::string folder) {
  ShellExecuteParameters parameters = open_with_default_action(std::move(folder));
  parameters.verb = "explore";
  return parameters;
}

ShellExecuteParameters open_with_program(std::string program, std::string_view target) {
  ShellExecuteParameters parameters = open_with_default_action(std::move(program));
  parameters.parameters = quote_argument(target);
  return parameters;
}

std::string quote_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) return std::string(argument);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  // A run of backslashes is held back until the next character decides its length: in a\"b the
  // single one becomes three, giving "a\\\"b".
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each one is doubled, and the quote escaped.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace questry::plugins::opener::windows
