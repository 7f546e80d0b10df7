#include "shell/win32/webview2/environment_options.hpp"

#include <cwchar>

namespace questry::shell::win32 {
namespace {

// Strings leave through the engine's allocator; the caller frees them.
HRESULT copy_out(const std::wstring& text, LPWSTR* value) {
  if (!value) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*value) return E_OUTOFMEMORY;
  std::wmemcpy(*value, text.c_str(), text.size() + 1);
  return S_OK;
}

HRESULT copy_in(LPCWSTR value, std::wstring& field) {
  field = value ? value : L"";
  return S_OK;
}

template <typename T, typename Field>
HRESULT read(Field field, T* value) {
  if (!value) return E_POINTER;
  *value = static_cast<T>(field);
  return S_OK;
}

}  // namespace

ComPtr<ICoreWebView2EnvironmentOptions> EnvironmentOptions::make(const EnvironmentSettings& settings) {
  return ComPtr<ICoreWebView2EnvironmentOptions>::adopt(
      static_cast<ICoreWebView2EnvironmentOptions*>(new EnvironmentOptions(settings)));
}

EnvironmentOptions::EnvironmentOptions(const EnvironmentSettings& settings) : settings_(settings) {}

EnvironmentOptions::~EnvironmentOptions() {
  for (auto* registration : scheme_registrations_) registration->Release();
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::QueryInterface(REFIID id, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions2))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions2*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions3))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions3*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions4))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions5))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions5*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions6))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions6*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions7))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions7*>(this);
  } else if (IsEqualIID(id, __uuidof(ICoreWebView2EnvironmentOptions8))) {
    *object = static_cast<ICoreWebView2EnvironmentOptions8*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE EnvironmentOptions::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
  return copy_out(settings_.browser_arguments, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
  return copy_in(value, settings_.browser_arguments);
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return copy_out(settings_.language, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) { return copy_in(value, settings_.language); }
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return copy_out(settings_.target_version, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
  return copy_in(value, settings_.target_version);
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  return read(single_sign_on_, allow);
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
  single_sign_on_ = allow;
  return S_OK;
}
HRESULT EnvironmentOptions::get_ExclusiveUserDataFolderAccess(BOOL* value) { return read(exclusive_data_folder_, value); }
HRESULT EnvironmentOptions::put_ExclusiveUserDataFolderAccess(BOOL value) {
  exclusive_data_folder_ = value;
  return S_OK;
}
HRESULT EnvironmentOptions::get_IsCustomCrashReportingEnabled(BOOL* value) {
  return read(custom_crash_reporting_, value);
}
HRESULT EnvironmentOptions::put_IsCustomCrashReportingEnabled(BOOL value) {
  custom_crash_reporting_ = value;
  return S_OK;
}

HRESULT EnvironmentOptions::GetCustomSchemeRegistrations(UINT32* count,
                                                         ICoreWebView2CustomSchemeRegistration*** registrations) {
  if (!count || !registrations) return E_POINTER;
  *count = static_cast<UINT32>(scheme_registrations_.size());
  *registrations = nullptr;
  if (scheme_registrations_.empty()) return S_OK;
  auto* list = static_cast<ICoreWebView2CustomSchemeRegistration**>(
      CoTaskMemAlloc(scheme_registrations_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
  if (!list) return E_OUTOFMEMORY;
  for (std::size_t i = 0; i < scheme_registrations_.size(); ++i) {
    list[i] = scheme_registrations_[i];
    list[i]->AddRef();
  }
  *registrations = list;
  return S_OK;
}

HRESULT EnvironmentOptions::SetCustomSchemeRegistrations(UINT32 count,
                                                         ICoreWebView2CustomSchemeRegistration** registrations) {
  if (count > 0 && !registrations) return E_POINTER;
  for (auto* registration : scheme_registrations_) registration->Release();
  scheme_registrations_.assign(registrations, registrations + count);
  for (auto* registration : scheme_registrations_) registration->AddRef();
  return S_OK;
}

HRESULT EnvironmentOptions::get_EnableTrackingPrevention(BOOL* value) { return read(tracking_prevention_, value); }
HRESULT EnvironmentOptions::put_EnableTrackingPrevention(BOOL value) {
  tracking_prevention_ = value;
  return S_OK;
}
HRESULT EnvironmentOptions::get_AreBrowserExtensionsEnabled(BOOL* value) {
  return read(settings_.browser_extensions, value);
}
HRESULT EnvironmentOptions::put_AreBrowserExtensionsEnabled(BOOL value) {
  settings_.browser_extensions = value;
  return S_OK;
}
HRESULT EnvironmentOptions::get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* value) {
  return read(channel_search_, value);
}
HRESULT EnvironmentOptions::put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) {
  channel_search_ = value;
  return S_OK;
}
HRESULT EnvironmentOptions::get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* value) {
  return read(release_channels_, value);
}
HRESULT EnvironmentOptions::put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) {
  release_channels_ = value;
  return S_OK;
}
HRESULT EnvironmentOptions::get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* value) {
  return read(settings_.scroll_bar_style, value);
}
HRESULT EnvironmentOptions::put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) {
  settings_.scroll_bar_style = value;
  return S_OK;
}

}  // namespace questry::shell::win32
