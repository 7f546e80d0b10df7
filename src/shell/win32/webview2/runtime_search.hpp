#pragma once
// Where the WebView2 runtime is, found the way the vendor documents it: a fixed-version folder
// named by the environment, or else the Evergreen runtime Edge Update registered, channel by
// channel, the machine's registration before the user's.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace questry::shell::win32 {

enum class RegistryRoot { Machine, User };

// What the search reads of the machine; the program's reads the real registry (its 32-bit
// view, where Edge Update writes) and disk, a test's a table.
struct RuntimeProbe {
  std::function<std::optional<std::wstring>(RegistryRoot root, const std::wstring& key, const std::wstring& value)>
      registry_text;
  std::function<bool(const std::filesystem::path& file)> is_file;
  // The product version a DLL's version resource gives.
  std::function<std::optional<std::wstring>(const std::filesystem::path& dll)> dll_version;
  std::function<std::optional<std::string>(std::string_view name)> environment;
  std::filesystem::path executable_folder;
  // The engine folder for the calling process: x64, x86 or arm64.
  std::wstring architecture;
};

struct FoundRuntime {
  std::filesystem::path engine_dll;
  std::wstring version;
  // Empty for the stable channel; "beta", "dev" or "canary" otherwise.
  std::wstring channel;
  // A fixed-version folder rather than an installed runtime.
  bool fixed_version = false;

  // As the version query answers: the version, then the channel word if not stable.
  std::wstring version_text() const { return channel.empty() ? version : version + L" " + channel; }
};

// The runtime the program would start, or why there is none usable ("no WebView2 runtime is
// installed", or what is wrong with the folder the environment names).
Result<FoundRuntime> find_runtime(const RuntimeProbe& probe);

// Whether `version` is four dotted numbers, not all zero: what Edge Update leaves behind after
// an uninstall ("0.0.0.0") or a damaged entry is no runtime.
bool is_installed_version(std::wstring_view version);

}  // namespace questry::shell::win32
