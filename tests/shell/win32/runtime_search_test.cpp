#include "shell/win32/webview2/runtime_search.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace questry::shell::win32 {
namespace {

const std::wstring stable = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::wstring beta = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
const std::wstring canary = L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
const std::wstring client_state = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
const std::wstring clients = L"Software\\Microsoft\\EdgeUpdate\\Clients\\";

std::wstring dll_under(const std::wstring& folder) { return folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"; }

// A machine made of a registry table, a set of files and an environment.
struct Machine {
  std::map<std::tuple<RegistryRoot, std::wstring, std::wstring>, std::wstring> registry;
  std::set<std::wstring> files;
  std::map<std::string, std::string> environment;
  std::map<std::wstring, std::wstring> dll_versions;

  void runtime(RegistryRoot root, const std::wstring& channel, const std::wstring& folder, bool with_dll = true) {
    registry[{root, client_state + channel, L"EBWebView"}] = folder;
    if (with_dll) files.insert(dll_under(folder));
  }

  RuntimeProbe probe() const {
    return RuntimeProbe{
        [this](RegistryRoot root, const std::wstring& key, const std::wstring& value) -> std::optional<std::wstring> {
          const auto found = registry.find({root, key, value});
          if (found == registry.end()) return std::nullopt;
          return found->second;
        },
        [this](const std::filesystem::path& file) { return files.contains(file.wstring()); },
        [this](const std::filesystem::path& dll) -> std::optional<std::wstring> {
          const auto found = dll_versions.find(dll.wstring());
          if (found == dll_versions.end()) return std::nullopt;
          return found->second;
        },
        [this](std::string_view name) -> std::optional<std::string> {
          const auto found = environment.find(std::string(name));
          if (found == environment.end()) return std::nullopt;
          return found->second;
        },
        L"C:\\Program Files\\Questry",
        L"x64",
    };
  }
};

constexpr auto machine_root = RegistryRoot::Machine;
constexpr auto user_root = RegistryRoot::User;
const std::wstring machine_folder = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\143.0.3650.58";
const std::wstring user_folder = L"C:\\Users\\r\\AppData\\Local\\Microsoft\\EdgeWebView\\Application\\144.0.3700.1";

TEST(RuntimeSearch, FindsTheRegisteredRuntimeWhoseEngineIsOnDisk) {
  struct Case {
    const char* name;
    std::function<void(Machine&)> set_up;
    std::wstring engine;  // empty: none found
    std::wstring version_text;
  };
  const std::wstring canary_folder = L"C:\\Canary\\145.0.3800.0";
  const Case cases[] = {
      {"nothing registered", [](Machine&) {}, L"", L""},
      {"the machine's stable runtime", [&](Machine& m) { m.runtime(machine_root, stable, machine_folder); },
       dll_under(machine_folder), L"143.0.3650.58"},
      {"registered, its engine gone", [&](Machine& m) { m.runtime(machine_root, stable, machine_folder, false); }, L"",
       L""},
      {"the machine's entry stale, the user's good",
       [&](Machine& m) {
         m.runtime(machine_root, stable, machine_folder, false);
         m.runtime(user_root, stable, user_folder);
       },
       dll_under(user_folder), L"144.0.3700.1"},
      {"the machine's before the user's",
       [&](Machine& m) {
         m.runtime(user_root, stable, user_folder);
         m.runtime(machine_root, stable, machine_folder);
       },
       dll_under(machine_folder), L"143.0.3650.58"},
      {"version and install root only",
       [&](Machine& m) {
         m.registry[{machine_root, clients + stable, L"pv"}] = L"143.0.3650.58";
         m.registry[{machine_root, clients + stable, L"location"}] = L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application";
         m.files.insert(dll_under(machine_folder));
       },
       dll_under(machine_folder), L"143.0.3650.58"},
      {"left behind by an uninstall",
       [&](Machine& m) {
         m.registry[{machine_root, clients + stable, L"pv"}] = L"0.0.0.0";
         m.registry[{machine_root, clients + stable, L"location"}] = L"C:\\Old";
         m.files.insert(dll_under(L"C:\\Old\\0.0.0.0"));
       },
       L"", L""},
      {"a beta runtime alone, named with its channel", [&](Machine& m) { m.runtime(user_root, beta, user_folder); },
       dll_under(user_folder), L"144.0.3700.1 beta"},
      {"stable before canary",
       [&](Machine& m) {
         m.runtime(machine_root, canary, canary_folder);
         m.runtime(machine_root, stable, machine_folder);
       },
       dll_under(machine_folder), L"143.0.3650.58"},
      {"canary first when the least stable is preferred",
       [&](Machine& m) {
         m.runtime(machine_root, canary, canary_folder);
         m.runtime(machine_root, stable, machine_folder);
         m.environment["WEBVIEW2_RELEASE_CHANNEL_PREFERENCE"] = "1";
       },
       dll_under(canary_folder), L"145.0.3800.0 canary"},
      {"a fixed-version folder, relative to the program",
       [&](Machine& m) {
         m.runtime(machine_root, stable, machine_folder);
         m.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "runtime";
         m.files.insert(dll_under(L"C:\\Program Files\\Questry\\runtime"));
         m.dll_versions[dll_under(L"C:\\Program Files\\Questry\\runtime")] = L"120.0.2210.91";
       },
       dll_under(L"C:\\Program Files\\Questry\\runtime"), L"120.0.2210.91"},
      {"an empty fixed-version folder is no override",
       [&](Machine& m) {
         m.runtime(machine_root, stable, machine_folder);
         m.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "";
       },
       dll_under(machine_folder), L"143.0.3650.58"},
  };
  for (const auto& c : cases) {
    Machine machine;
    c.set_up(machine);
    const auto found = find_runtime(machine.probe());
    if (c.engine.empty()) {
      ASSERT_FALSE(found) << c.name;
      EXPECT_EQ(found.error().message, "no WebView2 runtime is installed") << c.name;
    } else {
      ASSERT_TRUE(found) << c.name << ": " << found.error().message;
      EXPECT_EQ(found->engine_dll.wstring(), c.engine) << c.name;
      EXPECT_EQ(found->version_text(), c.version_text) << c.name;
    }
  }
}

TEST(RuntimeSearch, AFixedVersionFolderWithoutAnEngineIsNamed) {
  Machine machine;
  machine.runtime(machine_root, stable, machine_folder);
  machine.environment["WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"] = "D:\\Runtime";
  const auto found = find_runtime(machine.probe());
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names D:\\Runtime, which holds no WebView2 engine");

  machine.files.insert(dll_under(L"D:\\Runtime"));
  const auto unversioned = find_runtime(machine.probe());
  ASSERT_FALSE(unversioned);
  EXPECT_EQ(unversioned.error().message, "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names D:\\Runtime, whose engine gives no version");

  machine.dll_versions[dll_under(L"D:\\Runtime")] = L"120.0.2210.91";
  const auto found_again = find_runtime(machine.probe());
  ASSERT_TRUE(found_again);
  EXPECT_TRUE(found_again->fixed_version);
  EXPECT_EQ(found_again->version_text(), L"120.0.2210.91");
}

TEST(RuntimeSearch, OnlyFourNumbersNotAllZeroAreAVersion) {
  for (const wchar_t* good : {L"143.0.3650.58", L"0.0.0.1", L"86.0.616.0"}) EXPECT_TRUE(is_installed_version(good)) << good;
  for (const wchar_t* bad : {L"0.0.0.0", L"", L"143.0.3650", L"143.0.3650.58.1", L"143.0.x.58", L"143..3650.58",
                             L"Application"}) {
    EXPECT_FALSE(is_installed_version(bad)) << bad;
  }
}

}  // namespace
}  // namespace questry::shell::win32
