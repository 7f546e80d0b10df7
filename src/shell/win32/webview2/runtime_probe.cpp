#include "shell/win32/webview2/runtime_probe.hpp"

#include <windows.h>

#include <vector>

#include "os/environment.hpp"

namespace questry::shell::win32 {
namespace {

std::optional<std::wstring> registry_text(RegistryRoot root, const std::wstring& key, const std::wstring& value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root == RegistryRoot::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, key.c_str(), 0,
                    KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> text;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(opened, value.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD filled = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(opened, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &filled) ==
        ERROR_SUCCESS) {
      // A stored text need not end in a NUL; the buffer's spare one ends it.
      text = std::wstring(buffer.data());
    }
  }
  RegCloseKey(opened);
  return text;
}

std::optional<std::wstring> dll_version(const std::filesystem::path& dll) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(dll.c_str(), 0, size, block.data())) return std::nullopt;
  wchar_t* version = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", reinterpret_cast<void**>(&version),
                      &length) ||
      !version || length == 0) {
    return std::nullopt;
  }
  return std::wstring(version);
}

bool is_file(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

constexpr const wchar_t* process_architecture =
#if defined(__aarch64__) || defined(_M_ARM64)
    L"arm64";
#elif defined(__x86_64__) || defined(_M_X64)
    L"x64";
#else
    L"x86";
#endif

}  // namespace

RuntimeProbe machine_runtime_probe(const std::filesystem::path& executable_folder) {
  return RuntimeProbe{registry_text, is_file, dll_version, os::environment_variable, executable_folder,
                      process_architecture};
}

}  // namespace questry::shell::win32
