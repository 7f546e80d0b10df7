#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shell/win32/webview2/com_callback.hpp"
#include "shell/win32/webview2/environment_options.hpp"

namespace questry::shell::win32 {
namespace {

std::wstring take_string(LPWSTR text) {
  std::wstring copy = text ? text : L"<null>";
  CoTaskMemFree(text);
  return copy;
}

TEST(ComCallback, RunsItsBodyAndSurvivesABodyThatDropsTheLastReference) {
  auto alive = std::make_shared<int>(0);
  ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> handler;
  std::wstring seen;
  handler = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      [&, alive](HRESULT error, LPCWSTR result) {
        handler.reset();  // the engine letting go while the handler runs
        seen = std::to_wstring(error) + L":" + result;
        return S_OK;
      });
  ICoreWebView2ExecuteScriptCompletedHandler* raw = handler.get();
  EXPECT_EQ(alive.use_count(), 2);
  EXPECT_EQ(raw->Invoke(E_FAIL, L"42"), S_OK);
  EXPECT_EQ(seen, std::to_wstring(E_FAIL) + L":42");
  // Gone with its last reference, body and all.
  EXPECT_EQ(alive.use_count(), 1);
}

TEST(ComCallback, AnswersForItsOwnInterfaceOnly) {
  auto handler = make_callback<ICoreWebView2FocusChangedEventHandler>([](ICoreWebView2Controller*, IUnknown*) { return S_OK; });
  void* object = nullptr;
  EXPECT_EQ(handler->QueryInterface(__uuidof(ICoreWebView2FocusChangedEventHandler), &object), S_OK);
  EXPECT_EQ(object, handler.get());
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(handler->QueryInterface(__uuidof(IUnknown), &object), S_OK);
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(handler->QueryInterface(__uuidof(ICoreWebView2ExecuteScriptCompletedHandler), &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST(EnvironmentOptions, AnswersEveryOptionInterfaceWithTheSettingsItWasMadeWith) {
  EnvironmentSettings settings;
  settings.browser_arguments = L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
  settings.language = L"de-CH";
  auto options = EnvironmentOptions::make(settings);
  LPWSTR text = nullptr;
  ASSERT_EQ(options->get_AdditionalBrowserArguments(&text), S_OK);
  EXPECT_EQ(take_string(text), settings.browser_arguments);
  options->get_Language(&text);
  EXPECT_EQ(take_string(text), L"de-CH");
  options->get_TargetCompatibleBrowserVersion(&text);
  EXPECT_EQ(take_string(text), L"143.0.3650.58");

  const auto extensions = options.as<ICoreWebView2EnvironmentOptions6>();
  ASSERT_TRUE(extensions);
  BOOL enabled = TRUE;
  extensions->get_AreBrowserExtensionsEnabled(&enabled);
  EXPECT_FALSE(enabled);
  const auto scroll_bars = options.as<ICoreWebView2EnvironmentOptions8>();
  ASSERT_TRUE(scroll_bars);
  COREWEBVIEW2_SCROLLBAR_STYLE style = COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY;
  scroll_bars->get_ScrollBarStyle(&style);
  EXPECT_EQ(style, COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT);
  EXPECT_TRUE(options.as<ICoreWebView2EnvironmentOptions2>());
  EXPECT_TRUE(options.as<ICoreWebView2EnvironmentOptions3>());
  EXPECT_TRUE(options.as<ICoreWebView2EnvironmentOptions4>());
  EXPECT_TRUE(options.as<ICoreWebView2EnvironmentOptions5>());
  EXPECT_TRUE(options.as<ICoreWebView2EnvironmentOptions7>());
  EXPECT_FALSE(options.as<ICoreWebView2Settings>());

  // Every interface is the one object: a value put through one is read through the first.
  const auto first_again = scroll_bars.as<ICoreWebView2EnvironmentOptions>();
  first_again->put_Language(L"fr");
  options->get_Language(&text);
  EXPECT_EQ(take_string(text), L"fr");
}

}  // namespace
}  // namespace questry::shell::win32
