#include "shell/win32/webview2/web_resource_exchange.hpp"

#include <shlwapi.h>

#include "os/windows/wide_text.hpp"
#include "shell/win32/webview2/engine_text.hpp"

namespace questry::shell::win32 {
namespace {

using os::windows::to_wide;

HeaderList headers_of(ICoreWebView2WebResourceRequest* request) {
  HeaderList headers;
  ComPtr<ICoreWebView2HttpRequestHeaders> collection;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  if (FAILED(request->get_Headers(collection.put())) || !collection || FAILED(collection->GetIterator(iterator.put())) ||
      !iterator) {
    return headers;
  }
  BOOL has_current = FALSE;
  while (SUCCEEDED(iterator->get_HasCurrentHeader(&has_current)) && has_current) {
    LPWSTR name = nullptr;
    LPWSTR value = nullptr;
    if (SUCCEEDED(iterator->GetCurrentHeader(&name, &value))) headers.emplace_back(take_engine_text(name), take_engine_text(value));
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next)) || !has_next) break;
  }
  return headers;
}

// Reads at most `limit` bytes, and one more to tell a body that ran past it.
RequestBody body_of(ComPtr<IStream> stream) {
  return [stream](std::size_t limit, const std::function<void(BodyRead)>& done) {
    if (!stream) return done(std::string());
    std::string body;
    char chunk[16384];
    while (true) {
      ULONG read = 0;
      const HRESULT result = stream->Read(chunk, sizeof chunk, &read);
      if (FAILED(result)) return done(Error{"cannot read the request body"});
      body.append(chunk, read);
      if (body.size() > limit) return done(BodyTooLarge{});
      if (result == S_FALSE || read == 0) break;
    }
    done(std::move(body));
  };
}

}  // namespace

ProtocolRequest protocol_request(ICoreWebView2WebResourceRequest* request) {
  ProtocolRequest converted;
  LPWSTR text = nullptr;
  if (SUCCEEDED(request->get_Method(&text))) converted.method = take_engine_text(text);
  text = nullptr;
  if (SUCCEEDED(request->get_Uri(&text))) converted.url = take_engine_text(text);
  converted.headers = headers_of(request);
  ComPtr<IStream> content;
  request->get_Content(content.put());
  converted.body = body_of(std::move(content));
  return converted;
}

std::wstring reason_phrase(std::uint16_t status) {
  switch (status) {
    case 200: return L"OK";
    case 204: return L"No Content";
    case 400: return L"Bad Request";
    case 403: return L"Forbidden";
    case 404: return L"Not Found";
    case 405: return L"Method Not Allowed";
    case 413: return L"Payload Too Large";
    case 500: return L"Internal Server Error";
    default: return L"";
  }
}

ComPtr<ICoreWebView2WebResourceResponse> engine_response(ICoreWebView2Environment* environment,
                                                         const ProtocolResponse& response) {
  std::wstring headers;
  for (const auto& [name, value] : response.headers) headers += to_wide(name) + L": " + to_wide(value) + L"\r\n";
  const auto content = ComPtr<IStream>::adopt(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(response.body.data()), static_cast<UINT>(response.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> made;
  environment->CreateWebResourceResponse(content.get(), response.status, reason_phrase(response.status).c_str(),
                                         headers.c_str(), made.put());
  return made;
}

}  // namespace questry::shell::win32
