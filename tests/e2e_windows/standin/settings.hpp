#pragma once
// The web view's settings: every property stores what the host puts, starting from the engine's
// own defaults.
#include "com_object.hpp"
#include "standin_methods.hpp"

namespace standin {

class Settings final : public ComObject<SettingsMethods> {
 public:
  Settings() {
    for (BOOL* enabled : {&IsScriptEnabled_, &IsWebMessageEnabled_, &AreDefaultScriptDialogsEnabled_, &IsStatusBarEnabled_,
                          &AreDevToolsEnabled_, &AreDefaultContextMenusEnabled_, &AreHostObjectsAllowed_,
                          &IsZoomControlEnabled_, &IsBuiltInErrorPageEnabled_, &AreBrowserAcceleratorKeysEnabled_,
                          &IsGeneralAutofillEnabled_, &IsPinchZoomEnabled_, &IsSwipeNavigationEnabled_,
                          &IsReputationCheckingRequired_}) {
      *enabled = TRUE;
    }
  }
};

}  // namespace standin
