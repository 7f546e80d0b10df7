#include "shell/win32/webview2/runtime_search.hpp"

#include <algorithm>
#include <array>
#include <cwctype>
#include <ranges>
#include <vector>

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {
namespace {

struct Channel {
  const wchar_t* client_id;
  const wchar_t* word;
};

// Most stable first: the default search order.
constexpr std::array<Channel, 4> channels{{
    {L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}", L""},
    {L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}", L"beta"},
    {L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}", L"dev"},
    {L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}", L"canary"},
}};

constexpr const wchar_t* client_state_key = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr const wchar_t* clients_key = L"Software\\Microsoft\\EdgeUpdate\\Clients\\";

std::filesystem::path engine_dll_in(const std::filesystem::path& folder, const std::wstring& architecture) {
  return folder / L"EBWebView" / architecture / L"EmbeddedBrowserWebView.dll";
}

std::optional<std::string> variable_if_set(const RuntimeProbe& probe, std::string_view name) {
  auto value = probe.environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

Result<FoundRuntime> fixed_version_runtime(const RuntimeProbe& probe, const std::string& named) {
  std::filesystem::path folder(os::windows::to_wide(named));
  // Relative to the program's folder, as the vendor documents.
  if (!folder.is_absolute()) folder = probe.executable_folder / folder;
  const auto dll = engine_dll_in(folder, probe.architecture);
  const std::string where = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names " + os::windows::to_utf8(folder.wstring());
  if (!probe.is_file(dll)) return fail(where + ", which holds no WebView2 engine");
  const auto version = probe.dll_version(dll);
  if (!version || !is_installed_version(*version)) return fail(where + ", whose engine gives no version");
  return FoundRuntime{dll, *version, L"", true};
}

// The registrations of one channel under one root: where Edge Update records the versioned
// folder, then its version and install root.
std::vector<std::filesystem::path> registered_folders(const RuntimeProbe& probe, RegistryRoot root,
                                                      const Channel& channel) {
  std::vector<std::filesystem::path> folders;
  if (auto folder = probe.registry_text(root, std::wstring(client_state_key) + channel.client_id, L"EBWebView")) {
    folders.emplace_back(*folder);
  }
  const std::wstring clients = std::wstring(clients_key) + channel.client_id;
  const auto version = probe.registry_text(root, clients, L"pv");
  const auto location = probe.registry_text(root, clients, L"location");
  if (version && location) folders.push_back(std::filesystem::path(*location) / *version);
  return folders;
}

}  // namespace

bool is_installed_version(std::wstring_view version) {
  int parts = 0;
  bool any_non_zero = false;
  for (const auto part : std::views::split(version, L'.')) {
    if (std::ranges::empty(part) || !std::ranges::all_of(part, [](wchar_t c) { return std::iswdigit(c) != 0; })) {
      return false;
    }
    any_non_zero = any_non_zero || std::ranges::any_of(part, [](wchar_t c) { return c != L'0'; });
    ++parts;
  }
  return parts == 4 && any_non_zero;
}

Result<FoundRuntime> find_runtime(const RuntimeProbe& probe) {
  if (const auto folder = variable_if_set(probe, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER")) {
    return fixed_version_runtime(probe, *folder);
  }
  std::vector<Channel> order(channels.begin(), channels.end());
  if (variable_if_set(probe, "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE") == "1") std::ranges::reverse(order);
  for (const auto& channel : order) {
    for (const RegistryRoot root : {RegistryRoot::Machine, RegistryRoot::User}) {
      for (const auto& folder : registered_folders(probe, root, channel)) {
        // The versioned folder's own name is the version.
        const std::wstring version = folder.filename().wstring();
        const auto dll = engine_dll_in(folder, probe.architecture);
        if (is_installed_version(version) && probe.is_file(dll)) return FoundRuntime{dll, version, channel.word, false};
      }
    }
  }
  return fail("no WebView2 runtime is installed");
}

}  // namespace questry::shell::win32
