#pragma once
// What a web resource request carries in and out: the request with its headers and body, the
// host's response with its headers, header iterators, and the deferral that answers later.
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "com_object.hpp"
#include "standin_methods.hpp"

namespace standin {

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

class HeadersIterator final : public ComObject<HeadersIteratorMethods> {
 public:
  explicit HeadersIterator(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) override;
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override;

 private:
  HeaderList headers_;
  size_t position_ = 0;
};

class RequestHeaders final : public ComObject<RequestHeadersMethods> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override;

 private:
  HeaderList headers_;
};

class ResponseHeaders final : public ComObject<ResponseHeadersMethods> {
 public:
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** iterator) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override;
  // The headers CreateWebResourceResponse was given: the host did not append these itself.
  void add(std::wstring name, std::wstring value) { headers_.emplace_back(std::move(name), std::move(value)); }
  const HeaderList& headers() const { return headers_; }

 private:
  HeaderList headers_;
};

class Request final : public ComObject<RequestMethods> {
 public:
  Request(std::wstring uri, std::wstring method, HeaderList headers, const std::string& body);
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  Microsoft::WRL::ComPtr<IStream> content_;
  Microsoft::WRL::ComPtr<RequestHeaders> headers_;
};

class Response final : public ComObject<ResponseMethods> {
 public:
  Response(IStream* content, int status, LPCWSTR reason, LPCWSTR headers);
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  int status() const { return StatusCode_; }
  const std::wstring& reason() const { return ReasonPhrase_; }
  const HeaderList& headers() const { return headers_->headers(); }
  // The whole body, from the stream's start.
  std::string body() const;

 private:
  Microsoft::WRL::ComPtr<IStream> content_;
  Microsoft::WRL::ComPtr<ResponseHeaders> headers_;
};

// Completes once: the first Complete runs the action, later ones are refused.
class Deferral final : public ComObject<DeferralMethods> {
 public:
  explicit Deferral(std::function<void()> on_complete) : on_complete_(std::move(on_complete)) {}
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  std::function<void()> on_complete_;
};

}  // namespace standin
