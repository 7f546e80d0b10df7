#pragma once
// The handlers registered for one event, under the tokens handed back to the host.
#include <windows.h>
#include <eventtoken.h>
#include <wrl/client.h>
#include <utility>
#include <vector>

namespace standin {

template <class Handler>
class EventHandlers {
 public:
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_POINTER;
    token->value = ++last_token_;
    handlers_.emplace_back(token->value, handler);
    return S_OK;
  }

  HRESULT remove(EventRegistrationToken token) {
    std::erase_if(handlers_, [&](const auto& entry) { return entry.first == token.value; });
    return S_OK;
  }

  // A copy is invoked: a handler may remove itself, or add another, while it runs.
  template <class Sender, class Arguments>
  void invoke(Sender* sender, Arguments* arguments) const {
    auto handlers = handlers_;
    for (const auto& entry : handlers) entry.second->Invoke(sender, arguments);
  }

  bool empty() const { return handlers_.empty(); }
  void clear() { handlers_.clear(); }

 private:
  std::vector<std::pair<INT64, Microsoft::WRL::ComPtr<Handler>>> handlers_;
  INT64 last_token_ = 0;
};

}  // namespace standin
