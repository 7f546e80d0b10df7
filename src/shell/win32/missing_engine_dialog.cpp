#include "shell/win32/missing_engine_dialog.hpp"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {
namespace {

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM argument, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // The dialog stays open; the default handler shows the page.
    ShellExecuteW(nullptr, nullptr, reinterpret_cast<LPCWSTR>(argument), nullptr, nullptr, SW_SHOWNORMAL);
  }
  return S_OK;
}

// Markup: a link, and no other tag the text could open.
std::wstring without_markup(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'<' || c == L'>') c = L'\'';
  }
  return text;
}

void run_error_dialog(const std::wstring& content) {
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.c_str();
  config.pfCallback = on_dialog_event;
  int pressed = 0;
  // The button does not matter, and neither does a dialog that could not be shown.
  TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
}

}  // namespace

std::wstring missing_engine_content() {
  const std::wstring page(runtime_download_page);
  return L"Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from <a href=\"" + page +
         L"\">" + page +
         L"</a>\n\nYou may have it installed on another user account, but it is not available for this one.\n";
}

std::wstring broken_engine_content(const std::string& problem) {
  const std::wstring page(runtime_download_page);
  return L"The WebView2 Runtime on this computer could not be started: " + without_markup(os::windows::to_wide(problem)) +
         L".\n\nInstalling it again from <a href=\"" + page + L"\">" + page + L"</a> may repair it.\n";
}

void run_missing_engine_dialog() { run_error_dialog(missing_engine_content()); }

void run_broken_engine_dialog(const std::string& problem) { run_error_dialog(broken_engine_content(problem)); }

}  // namespace questry::shell::win32
