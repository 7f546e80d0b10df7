#pragma once
// IUnknown for the stand-in's objects. Methods is a generated StandinMethods class whose chain of
// interfaces shares one vtable, so the object answers each identifier of the chain with itself.
#include <windows.h>
#include <unknwn.h>
#include <wrl/client.h>
#include <algorithm>
#include <atomic>
#include <utility>

namespace standin {

template <class Methods>
class ComObject : public Methods {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    bool answered = IsEqualIID(iid, IID_IUnknown) ||
                    std::ranges::any_of(Methods::identifiers, [&](const IID* known) { return IsEqualIID(iid, *known); });
    if (!answered) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Methods*>(this);
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// Takes over the reference a fresh object comes with. (mingw-w64's ComPtr::Attach adds one of
// its own, unlike the platform's, so it cannot be used for this.)
template <class Interface>
Microsoft::WRL::ComPtr<Interface> adopt(Interface* fresh) {
  Microsoft::WRL::ComPtr<Interface> held(fresh);
  if (fresh) fresh->Release();
  return held;
}

// A new object, held by the one reference it starts with.
template <class Object, class... Arguments>
Microsoft::WRL::ComPtr<Object> make_object(Arguments&&... arguments) {
  return adopt(new Object(std::forward<Arguments>(arguments)...));
}

// Out-parameters as COM has them: E_POINTER for none, and each interface handed out with a
// reference of its own.
template <class Value>
HRESULT answer(Value* out, Value value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

template <class Interface, class Held>
HRESULT answer_interface(Interface** out, const Microsoft::WRL::ComPtr<Held>& held) {
  if (!out) return E_POINTER;
  *out = held.Get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

}  // namespace standin
