#include "controller.hpp"


namespace standin {
namespace {

Controller* latest_controller = nullptr;

}  // namespace

Controller::Controller(HWND parent) : parent_(parent), web_view_(make_object<WebView>()) {
  // The engine's own starting state: shown, at 100 %, taking drops.
  IsVisible_ = TRUE;
  ZoomFactor_ = 1.0;
  RasterizationScale_ = 1.0;
  ShouldDetectMonitorScaleChanges_ = TRUE;
  AllowExternalDrop_ = TRUE;
  DefaultBackgroundColor_ = {255, 255, 255, 255};
  latest_controller = this;
}

Controller::~Controller() {
  if (latest_controller == this) latest_controller = nullptr;
}

Controller* Controller::latest() { return latest_controller; }

HRESULT Controller::get_ParentWindow(HWND* parent) {
  record("Controller.get_ParentWindow");
  return answer(parent, parent_);
}

HRESULT Controller::put_ParentWindow(HWND parent) {
  record("Controller.put_ParentWindow", window_text(parent));
  parent_ = parent;
  return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() {
  record("Controller.NotifyParentWindowPositionChanged");
  return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  record("Controller.MoveFocus", number_text(reason));
  return closed_ ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
}

HRESULT Controller::Close() {
  record("Controller.Close");
  if (closed_) return S_OK;
  closed_ = true;
  clear_handlers();
  web_view_->close();
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** web_view) {
  record("Controller.get_CoreWebView2");
  return answer_interface(web_view, web_view_);
}

void Controller::change_focus(bool gained) {
  (gained ? GotFocus_handlers_ : LostFocus_handlers_).invoke(this, static_cast<IUnknown*>(nullptr));
}

}  // namespace standin
