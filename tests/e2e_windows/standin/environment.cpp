#include "environment.hpp"

#include "controller.hpp"
#include "text.hpp"
#include "ui_thread.hpp"
#include "web_resource.hpp"

namespace standin {
namespace {

// The controller is ready later, on the UI thread, as the engine's is.
HRESULT create_controller_later(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  if (!IsWindow(parent)) return E_INVALIDARG;
  Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> held(handler);
  post_to_ui_thread([held, parent] {
    auto controller = make_object<Controller>(parent);
    held->Invoke(S_OK, controller.Get());
  });
  return S_OK;
}

}  // namespace

HRESULT Environment::CreateCoreWebView2Controller(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  record("Environment.CreateCoreWebView2Controller", window_text(parent));
  return create_controller_later(parent, handler);
}

HRESULT Environment::CreateCoreWebView2ControllerWithOptions(HWND parent, ICoreWebView2ControllerOptions* options, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  record("Environment.CreateCoreWebView2ControllerWithOptions", window_text(parent), std::string(options ? "options" : "null"));
  return create_controller_later(parent, handler);
}

HRESULT Environment::CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** options) {
  record("Environment.CreateCoreWebView2ControllerOptions");
  return answer_interface(options, make_object<ControllerOptions>());
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers, ICoreWebView2WebResourceResponse** response) {
  record("Environment.CreateWebResourceResponse", std::string(content ? "stream" : "null"), number_text(status),
         string_text(reason), string_text(headers));
  return answer_interface(response, make_object<Response>(content, status, reason, headers));
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  record("Environment.get_BrowserVersionString");
  return answer_string(version, browser_version);
}

HRESULT Environment::get_UserDataFolder(LPWSTR* folder) {
  record("Environment.get_UserDataFolder");
  return answer_string(folder, user_data_folder_);
}

}  // namespace standin
