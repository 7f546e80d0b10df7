#pragma once
// The loader's completion handler for a new environment. The interface facts we declare from
// name it without describing it; its one method has the form every creation handler of the
// engine has, and the loader only ever calls it, never asks for it by identifier.
#include "shell/win32/webview2/webview2_interfaces.hpp"

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* result) = 0;
};
