#pragma once
// The environment: it makes controllers, their options, and the host's responses.
#include <string>
#include "com_object.hpp"
#include "standin_methods.hpp"

namespace standin {

inline constexpr wchar_t browser_version[] = L"143.0.3650.58";

class ControllerOptions final : public ComObject<ControllerOptionsMethods> {};

class Environment final : public ComObject<EnvironmentMethods> {
 public:
  explicit Environment(std::wstring user_data_folder) : user_data_folder_(std::move(user_data_folder)) {}
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers, ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* folder) override;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) override;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(HWND parent, ICoreWebView2ControllerOptions* options, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;

 private:
  std::wstring user_data_folder_;
};

}  // namespace standin
