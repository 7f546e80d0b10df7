#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "os/windows/wide_text.hpp"
#include "plugins/opener/windows_shell_open.hpp"
#include "shell/win32/win32_platform.hpp"

namespace questry::shell::win32 {
namespace {

namespace shell_open = plugins::opener::windows;
using os::windows::to_wide;

std::string system_error_text(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string message = text ? os::windows::to_utf8(text) : "system error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// Hands the parameters the opener computed to the shell, as they are; the system's error code
// when it fails, 0 when it does not.
DWORD shell_execute(const shell_open::ShellExecuteParameters& parameters) {
  const std::wstring file = to_wide(parameters.file);
  const std::optional<std::wstring> verb = parameters.verb ? std::optional(to_wide(*parameters.verb)) : std::nullopt;
  const std::optional<std::wstring> arguments =
      parameters.parameters ? std::optional(to_wide(*parameters.parameters)) : std::nullopt;
  const std::optional<std::wstring> directory =
      parameters.directory ? std::optional(to_wide(*parameters.directory)) : std::nullopt;
  SHELLEXECUTEINFOW info{};
  info.cbSize = parameters.size;
  info.fMask = parameters.mask;
  info.lpVerb = verb ? verb->c_str() : nullptr;
  info.lpFile = file.c_str();
  info.lpParameters = arguments ? arguments->c_str() : nullptr;
  info.lpDirectory = directory ? directory->c_str() : nullptr;
  info.nShow = parameters.show;
  return ShellExecuteExW(&info) ? 0 : GetLastError();
}

Result<void> as_result(DWORD error) {
  if (error == 0) return {};
  return fail(system_error_text(error));
}

// Whether `program` names a file, directly or through the program search path. Only asked
// after the shell failed: the shell also knows programs registered by name alone.
bool program_exists(const std::string& program) {
  const std::wstring name = to_wide(program);
  if (program.find_first_of("\\/:") != std::string::npos) return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
  wchar_t found[MAX_PATH];
  return SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, found, nullptr) != 0;
}

}  // namespace

Result<void> Win32Platform::open_with_default_handler(const OpenTarget& target) {
  return as_result(shell_execute(shell_open::open_with_default_action(target.text)));
}

Result<void> Win32Platform::open_with_program(const std::string& program, const OpenTarget& target) {
  const DWORD error = shell_execute(shell_open::open_with_program(program, target.text));
  if (error != 0 && !program_exists(program)) return fail("unknown program " + program);
  return as_result(error);
}

Result<void> Win32Platform::reveal_in_file_manager(const FolderSelection& selection) {
  PIDLIST_ABSOLUTE folder = nullptr;
  if (SUCCEEDED(SHParseDisplayName(to_wide(selection.folder).c_str(), nullptr, &folder, 0, nullptr))) {
    std::vector<PIDLIST_ABSOLUTE> items;
    for (const auto& item : selection.items) {
      PIDLIST_ABSOLUTE parsed = nullptr;
      if (SUCCEEDED(SHParseDisplayName(to_wide(item).c_str(), nullptr, &parsed, 0, nullptr))) items.push_back(parsed);
    }
    const HRESULT shown = SHOpenFolderAndSelectItems(folder, static_cast<UINT>(items.size()),
                                                     const_cast<PCUITEMID_CHILD_ARRAY>(
                                                         reinterpret_cast<PIDLIST_ABSOLUTE*>(items.data())),
                                                     0);
    for (auto item : items) CoTaskMemFree(item);
    CoTaskMemFree(folder);
    if (SUCCEEDED(shown)) return {};
  }
  // A shell that cannot select items still opens the folder.
  return as_result(shell_execute(shell_open::explore_folder(selection.folder)));
}

}  // namespace questry::shell::win32
