#pragma once
// Our COM objects for the engine's completion and event handlers: one Invoke that runs a C++
// function. The engine calls them on the UI thread, often while that thread pumps messages
// inside another handler, so each call holds its own reference and its own copy of the body.
#include <unknwn.h>

#include <atomic>
#include <functional>
#include <utility>

#include "shell/win32/webview2/com_ptr.hpp"

namespace questry::shell::win32 {

template <typename Interface, typename Invoke = decltype(&Interface::Invoke)>
class Callback;

template <typename Interface, typename Class, typename... Args>
class Callback<Interface, HRESULT (STDMETHODCALLTYPE Class::*)(Args...)> final : public Interface {
 public:
  using Body = std::function<HRESULT(Args...)>;
  explicit Callback(Body body) : body_(std::move(body)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(Interface))) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    // The body may drop the engine's last reference to this handler.
    const auto self = ComPtr<Callback>::share(this);
    const Body body = body_;
    return body ? body(args...) : S_OK;
  }

 private:
  ~Callback() = default;
  std::atomic<ULONG> references_{1};
  Body body_;
};

// A new handler object, owned by the returned pointer.
template <typename Interface, typename Function>
ComPtr<Interface> make_callback(Function&& body) {
  return ComPtr<Interface>::adopt(new Callback<Interface>(std::forward<Function>(body)));
}

}  // namespace questry::shell::win32
