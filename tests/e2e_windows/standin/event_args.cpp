#include "event_args.hpp"

#include <nlohmann/json.hpp>
#include "text.hpp"

namespace standin {

HRESULT NavigationStartingArgs::get_Uri(LPWSTR* uri) {
  record("NavigationStartingArgs.get_Uri");
  return answer_string(uri, uri_);
}

HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* user_initiated) {
  record("NavigationStartingArgs.get_IsUserInitiated");
  return answer<BOOL>(user_initiated, user_initiated_);
}

HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* redirected) {
  record("NavigationStartingArgs.get_IsRedirected");
  return answer<BOOL>(redirected, FALSE);
}

HRESULT NavigationStartingArgs::get_NavigationId(UINT64* navigation) {
  record("NavigationStartingArgs.get_NavigationId");
  return answer(navigation, navigation_);
}

HRESULT SourceChangedArgs::get_IsNewDocument(BOOL* new_document) {
  record("SourceChangedArgs.get_IsNewDocument");
  return answer<BOOL>(new_document, TRUE);
}

HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* error_page) {
  record("ContentLoadingArgs.get_IsErrorPage");
  return answer<BOOL>(error_page, FALSE);
}

HRESULT ContentLoadingArgs::get_NavigationId(UINT64* navigation) {
  record("ContentLoadingArgs.get_NavigationId");
  return answer(navigation, navigation_);
}

HRESULT DOMContentLoadedArgs::get_NavigationId(UINT64* navigation) {
  record("DOMContentLoadedArgs.get_NavigationId");
  return answer(navigation, navigation_);
}

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* success) {
  record("NavigationCompletedArgs.get_IsSuccess");
  return answer<BOOL>(success, TRUE);
}

HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) {
  record("NavigationCompletedArgs.get_WebErrorStatus");
  return answer(status, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
}

HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* navigation) {
  record("NavigationCompletedArgs.get_NavigationId");
  return answer(navigation, navigation_);
}

HRESULT NewWindowRequestedArgs::get_Uri(LPWSTR* uri) {
  record("NewWindowRequestedArgs.get_Uri");
  return answer_string(uri, uri_);
}

HRESULT NewWindowRequestedArgs::put_NewWindow(ICoreWebView2* new_window) {
  record("NewWindowRequestedArgs.put_NewWindow", std::string(new_window ? "web-view" : "null"));
  new_window_ = new_window;
  return S_OK;
}

HRESULT NewWindowRequestedArgs::get_NewWindow(ICoreWebView2** new_window) {
  record("NewWindowRequestedArgs.get_NewWindow");
  return answer_interface(new_window, new_window_);
}

HRESULT NewWindowRequestedArgs::get_IsUserInitiated(BOOL* user_initiated) {
  record("NewWindowRequestedArgs.get_IsUserInitiated");
  return answer<BOOL>(user_initiated, TRUE);
}

HRESULT NewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  record("NewWindowRequestedArgs.GetDeferral");
  return answer_.get_deferral(this, deferral);
}

HRESULT WebMessageReceivedArgs::get_Source(LPWSTR* source) {
  record("WebMessageReceivedArgs.get_Source");
  return answer_string(source, source_);
}

HRESULT WebMessageReceivedArgs::get_WebMessageAsJson(LPWSTR* json) {
  record("WebMessageReceivedArgs.get_WebMessageAsJson");
  return answer_string(json, wide(nlohmann::json(utf8(message_)).dump()));
}

HRESULT WebMessageReceivedArgs::TryGetWebMessageAsString(LPWSTR* message) {
  record("WebMessageReceivedArgs.TryGetWebMessageAsString");
  return answer_string(message, message_);
}

HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  record("WebResourceRequestedArgs.get_Request");
  return answer_interface(request, request_);
}

HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
  record("WebResourceRequestedArgs.get_Response");
  return answer_interface(response, response_);
}

HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  record("WebResourceRequestedArgs.put_Response", std::string(response ? "response" : "null"));
  response_ = response;
  return S_OK;
}

HRESULT WebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  record("WebResourceRequestedArgs.GetDeferral");
  return answer_.get_deferral(this, deferral);
}

HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  record("WebResourceRequestedArgs.get_ResourceContext");
  return answer(context, context_);
}

HRESULT WebResourceRequestedArgs::get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* source_kind) {
  record("WebResourceRequestedArgs.get_RequestedSourceKind");
  return answer(source_kind, source_kind_);
}

HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  record("ProcessFailedArgs.get_ProcessFailedKind");
  return answer(kind, kind_);
}

HRESULT ProcessFailedArgs::get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* reason) {
  record("ProcessFailedArgs.get_Reason");
  return answer(reason, COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED);
}

HRESULT ProcessFailedArgs::get_ExitCode(int* exit_code) {
  record("ProcessFailedArgs.get_ExitCode");
  return answer(exit_code, 1);
}

HRESULT ProcessFailedArgs::get_ProcessDescription(LPWSTR* description) {
  record("ProcessFailedArgs.get_ProcessDescription");
  return answer_string(description, L"");
}

HRESULT FrameCreatedArgs::get_Frame(ICoreWebView2Frame** frame) {
  record("FrameCreatedArgs.get_Frame");
  return answer_interface(frame, frame_);
}

}  // namespace standin
