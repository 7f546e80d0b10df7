#include "os/known_folders.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace questry::os {
namespace {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR found = nullptr;
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found)) && found) folder = found;
  CoTaskMemFree(found);
  return folder;
}

std::optional<std::filesystem::path> temporary_folder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  // The system ends it with a separator; the other folders do not.
  return std::filesystem::path(std::wstring(buffer, length)).parent_path();
}

}  // namespace

// The environment is not consulted: Windows keeps these folders in the user's profile.
std::optional<std::filesystem::path> base_folder(BaseFolder folder, const EnvironmentReader&) {
  switch (folder) {
    case BaseFolder::LocalData:
    case BaseFolder::Cache:
      return known_folder(FOLDERID_LocalAppData);
    case BaseFolder::RoamingData:
    case BaseFolder::Config:
      return known_folder(FOLDERID_RoamingAppData);
    case BaseFolder::Home: return known_folder(FOLDERID_Profile);
    case BaseFolder::Temp: return temporary_folder();
    case BaseFolder::Runtime:
    case BaseFolder::Executables:
    case BaseFolder::Fonts:
      return std::nullopt;
    case BaseFolder::Desktop: return known_folder(FOLDERID_Desktop);
    case BaseFolder::Documents: return known_folder(FOLDERID_Documents);
    case BaseFolder::Downloads: return known_folder(FOLDERID_Downloads);
    case BaseFolder::Music: return known_folder(FOLDERID_Music);
    case BaseFolder::Pictures: return known_folder(FOLDERID_Pictures);
    case BaseFolder::Public: return known_folder(FOLDERID_Public);
    case BaseFolder::Templates: return known_folder(FOLDERID_Templates);
    case BaseFolder::Videos: return known_folder(FOLDERID_Videos);
  }
  return std::nullopt;
}

std::filesystem::path executable_folder() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length)).parent_path();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace questry::os
