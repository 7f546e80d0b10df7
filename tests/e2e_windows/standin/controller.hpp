#pragma once
// The controller: the web view's place in the host's window, its focus, and its end.
#include <wrl/client.h>
#include "com_object.hpp"
#include "standin_methods.hpp"
#include "web_view.hpp"

namespace standin {

class Controller final : public ComObject<ControllerMethods> {
 public:
  explicit Controller(HWND parent);
  ~Controller() override;
  // The newest controller not yet released: the one the control connection drives.
  static Controller* latest();

  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override;

  WebView* web_view() const { return closed_ ? nullptr : web_view_.Get(); }
  void change_focus(bool gained);

 private:
  HWND parent_;
  Microsoft::WRL::ComPtr<WebView> web_view_;
  bool closed_ = false;
};

}  // namespace standin
