#pragma once
// The arguments of the events the stand-in fires.
#include <string>
#include <wrl/client.h>
#include "com_object.hpp"
#include "deferred_answer.hpp"
#include "standin_methods.hpp"

namespace standin {

class NavigationStartingArgs final : public ComObject<NavigationStartingArgsMethods> {
 public:
  NavigationStartingArgs(std::wstring uri, bool user_initiated, UINT64 navigation)
      : uri_(std::move(uri)), user_initiated_(user_initiated), navigation_(navigation) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigation) override;
  bool cancelled() const { return Cancel_; }

 private:
  std::wstring uri_;
  bool user_initiated_;
  UINT64 navigation_;
};

class SourceChangedArgs final : public ComObject<SourceChangedArgsMethods> {
 public:
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* new_document) override;
};

class ContentLoadingArgs final : public ComObject<ContentLoadingArgsMethods> {
 public:
  explicit ContentLoadingArgs(UINT64 navigation) : navigation_(navigation) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* error_page) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigation) override;

 private:
  UINT64 navigation_;
};

class DOMContentLoadedArgs final : public ComObject<DOMContentLoadedArgsMethods> {
 public:
  explicit DOMContentLoadedArgs(UINT64 navigation) : navigation_(navigation) {}
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigation) override;

 private:
  UINT64 navigation_;
};

class NavigationCompletedArgs final : public ComObject<NavigationCompletedArgsMethods> {
 public:
  explicit NavigationCompletedArgs(UINT64 navigation) : navigation_(navigation) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* navigation) override;

 private:
  UINT64 navigation_;
};

class NewWindowRequestedArgs final : public ComObject<NewWindowRequestedArgsMethods> {
 public:
  explicit NewWindowRequestedArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* new_window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** new_window) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  bool handled() const { return Handled_; }
  bool new_window_set() const { return new_window_ != nullptr; }
  DeferredAnswer& deferred_answer() { return answer_; }

 private:
  std::wstring uri_;
  Microsoft::WRL::ComPtr<ICoreWebView2> new_window_;
  DeferredAnswer answer_;
};

class WebMessageReceivedArgs final : public ComObject<WebMessageReceivedArgsMethods> {
 public:
  WebMessageReceivedArgs(std::wstring source, std::wstring message) : source_(std::move(source)), message_(std::move(message)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) override;

 private:
  std::wstring source_;
  std::wstring message_;
};

class WebResourceRequestedArgs final : public ComObject<WebResourceRequestedArgsMethods> {
 public:
  WebResourceRequestedArgs(Microsoft::WRL::ComPtr<ICoreWebView2WebResourceRequest> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                           COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source_kind)
      : request_(std::move(request)), context_(context), source_kind_(source_kind) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;
  HRESULT STDMETHODCALLTYPE get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* source_kind) override;
  ICoreWebView2WebResourceResponse* response() const { return response_.Get(); }
  DeferredAnswer& deferred_answer() { return answer_; }

 private:
  Microsoft::WRL::ComPtr<ICoreWebView2WebResourceRequest> request_;
  Microsoft::WRL::ComPtr<ICoreWebView2WebResourceResponse> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source_kind_;
  DeferredAnswer answer_;
};

class ProcessFailedArgs final : public ComObject<ProcessFailedArgsMethods> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) override;
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* exit_code) override;
  HRESULT STDMETHODCALLTYPE get_ProcessDescription(LPWSTR* description) override;

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class FrameCreatedArgs final : public ComObject<FrameCreatedArgsMethods> {
 public:
  explicit FrameCreatedArgs(Microsoft::WRL::ComPtr<ICoreWebView2Frame> frame) : frame_(std::move(frame)) {}
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** frame) override;

 private:
  Microsoft::WRL::ComPtr<ICoreWebView2Frame> frame_;
};

}  // namespace standin
