#pragma once
// An event whose answer the host may give later through a deferral: the answer is taken when the
// handlers return, unless a handler took the deferral, then when it is completed.
#include <functional>
#include <utility>
#include <wrl/client.h>
#include "web_resource.hpp"

namespace standin {

class DeferredAnswer {
 public:
  void on_answer(std::function<void()> take_answer) { take_answer_ = std::move(take_answer); }

  // The deferral keeps the event's arguments (owner) alive until it completes.
  HRESULT get_deferral(IUnknown* owner, ICoreWebView2Deferral** deferral) {
    if (!deferral) return E_POINTER;
    deferred_ = true;
    Microsoft::WRL::ComPtr<IUnknown> held(owner);
    *deferral = make_object<Deferral>([held, take_answer = take_answer_] {
                  if (take_answer) take_answer();
                }).Detach();
    return S_OK;
  }

  void handlers_returned() const {
    if (!deferred_ && take_answer_) take_answer_();
  }

 private:
  std::function<void()> take_answer_;
  bool deferred_ = false;
};

}  // namespace standin
