#pragma once
// Script calls complete later, on the UI thread, as the engine's do.
#include <string>
#include <wrl/client.h>
#include "ui_thread.hpp"

namespace standin {

template <class Handler>
void complete_later(Handler* handler, std::wstring result) {
  if (!handler) return;
  Microsoft::WRL::ComPtr<Handler> held(handler);
  post_to_ui_thread([held, result] { held->Invoke(S_OK, result.c_str()); });
}

}  // namespace standin
