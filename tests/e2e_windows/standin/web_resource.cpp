#include "web_resource.hpp"

#include <shlwapi.h>
#include <algorithm>
#include "text.hpp"

namespace standin {
namespace {

bool same_name(const std::wstring& a, LPCWSTR b) { return b && lstrcmpiW(a.c_str(), b) == 0; }

HeaderList named(const HeaderList& headers, LPCWSTR name) {
  HeaderList matching;
  std::ranges::copy_if(headers, std::back_inserter(matching), [&](const auto& header) { return same_name(header.first, name); });
  return matching;
}

HRESULT first_value(const HeaderList& headers, LPCWSTR name, LPWSTR* value) {
  if (!value) return E_POINTER;
  auto found = std::ranges::find_if(headers, [&](const auto& header) { return same_name(header.first, name); });
  if (found == headers.end()) {
    *value = nullptr;
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  }
  *value = task_memory_copy(found->second);
  return S_OK;
}

HRESULT contains(const HeaderList& headers, LPCWSTR name, BOOL* value) {
  if (!value) return E_POINTER;
  *value = std::ranges::any_of(headers, [&](const auto& header) { return same_name(header.first, name); });
  return S_OK;
}

HRESULT iterator_over(HeaderList headers, ICoreWebView2HttpHeadersCollectionIterator** iterator) {
  if (!iterator) return E_POINTER;
  *iterator = make_object<HeadersIterator>(std::move(headers)).Detach();
  return S_OK;
}

// "Name: value" lines, as CreateWebResourceResponse takes them.
HeaderList parse_header_lines(std::wstring_view text) {
  HeaderList headers;
  while (!text.empty()) {
    size_t end = text.find(L"\r\n");
    std::wstring_view line = text.substr(0, end);
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 2);
    size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    std::wstring_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
    headers.emplace_back(std::wstring(line.substr(0, colon)), std::wstring(value));
  }
  return headers;
}

}  // namespace

HRESULT HeadersIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
  record("HeadersIterator.GetCurrentHeader");
  if (!name || !value) return E_POINTER;
  if (position_ >= headers_.size()) return E_FAIL;
  *name = task_memory_copy(headers_[position_].first);
  *value = task_memory_copy(headers_[position_].second);
  return S_OK;
}

HRESULT HeadersIterator::get_HasCurrentHeader(BOOL* has_current) {
  record("HeadersIterator.get_HasCurrentHeader");
  if (!has_current) return E_POINTER;
  *has_current = position_ < headers_.size();
  return S_OK;
}

HRESULT HeadersIterator::MoveNext(BOOL* has_next) {
  record("HeadersIterator.MoveNext");
  if (!has_next) return E_POINTER;
  if (position_ < headers_.size()) ++position_;
  *has_next = position_ < headers_.size();
  return S_OK;
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  record("RequestHeaders.GetHeader", string_text(name));
  return first_value(headers_, name, value);
}

HRESULT RequestHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) {
  record("RequestHeaders.GetHeaders", string_text(name));
  return iterator_over(named(headers_, name), iterator);
}

HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* value) {
  record("RequestHeaders.Contains", string_text(name));
  return contains(headers_, name, value);
}

HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  record("RequestHeaders.SetHeader", string_text(name), string_text(value));
  if (!name || !value) return E_INVALIDARG;
  std::erase_if(headers_, [&](const auto& header) { return same_name(header.first, name); });
  headers_.emplace_back(name, value);
  return S_OK;
}

HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  record("RequestHeaders.RemoveHeader", string_text(name));
  std::erase_if(headers_, [&](const auto& header) { return same_name(header.first, name); });
  return S_OK;
}

HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) {
  record("RequestHeaders.GetIterator");
  return iterator_over(headers_, iterator);
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  record("ResponseHeaders.AppendHeader", string_text(name), string_text(value));
  if (!name || !value) return E_INVALIDARG;
  add(name, value);
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* value) {
  record("ResponseHeaders.Contains", string_text(name));
  return contains(headers_, name, value);
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  record("ResponseHeaders.GetHeader", string_text(name));
  return first_value(headers_, name, value);
}

HRESULT ResponseHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) {
  record("ResponseHeaders.GetHeaders", string_text(name));
  return iterator_over(named(headers_, name), iterator);
}

HRESULT ResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) {
  record("ResponseHeaders.GetIterator");
  return iterator_over(headers_, iterator);
}

Request::Request(std::wstring uri, std::wstring method, HeaderList headers, const std::string& body)
    : content_(adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())))),
      headers_(make_object<RequestHeaders>(std::move(headers))) {
  Uri_ = std::move(uri);
  Method_ = std::move(method);
}

HRESULT Request::get_Content(IStream** content) {
  record("Request.get_Content");
  if (!content) return E_POINTER;
  *content = content_.Get();
  if (*content) (*content)->AddRef();
  return S_OK;
}

HRESULT Request::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
  record("Request.get_Headers");
  if (!headers) return E_POINTER;
  *headers = headers_.Get();
  headers_->AddRef();
  return S_OK;
}

Response::Response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers)
    : content_(content), headers_(make_object<ResponseHeaders>()) {
  StatusCode_ = status;
  ReasonPhrase_ = reason ? reason : L"";
  for (auto& [name, value] : parse_header_lines(headers ? headers : L"")) headers_->add(std::move(name), std::move(value));
}

HRESULT Response::get_Content(IStream** content) {
  record("Response.get_Content");
  if (!content) return E_POINTER;
  *content = content_.Get();
  if (*content) (*content)->AddRef();
  return S_OK;
}

HRESULT Response::put_Content(IStream* content) {
  record("Response.put_Content");
  content_ = content;
  return S_OK;
}

HRESULT Response::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
  record("Response.get_Headers");
  if (!headers) return E_POINTER;
  *headers = headers_.Get();
  headers_->AddRef();
  return S_OK;
}

std::string Response::body() const {
  std::string body;
  if (!content_) return body;
  content_->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  char chunk[4096];
  ULONG read = 0;
  while (SUCCEEDED(content_->Read(chunk, sizeof chunk, &read)) && read > 0) body.append(chunk, read);
  return body;
}

HRESULT Deferral::Complete() {
  record("Deferral.Complete");
  if (!on_complete_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  auto on_complete = std::move(on_complete_);
  on_complete_ = nullptr;
  on_complete();
  return S_OK;
}

}  // namespace standin
