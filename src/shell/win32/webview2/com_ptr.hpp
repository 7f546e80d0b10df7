#pragma once
// Owns one reference to a COM object.
#include <unknwn.h>

#include <utility>

namespace questry::shell::win32 {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller already holds (a new object, an out parameter).
  static ComPtr adopt(Interface* object) {
    ComPtr owned;
    owned.object_ = object;
    return owned;
  }
  // Adds a reference of its own.
  static ComPtr share(Interface* object) {
    if (object) object->AddRef();
    return adopt(object);
  }
  ComPtr(const ComPtr& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (Interface* object = std::exchange(object_, nullptr)) object->Release();
  }
  Interface* get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // For out parameters: drops what is held and lends the slot.
  Interface** put() {
    reset();
    return &object_;
  }

  // The same object under another of its interfaces, or empty when it has not that one.
  template <typename Other>
  ComPtr<Other> as() const {
    ComPtr<Other> other;
    if (object_) object_->QueryInterface(__uuidof(Other), reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  Interface* object_ = nullptr;
};

}  // namespace questry::shell::win32
