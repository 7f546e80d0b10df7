// Stands in for the WebView2 Runtime bootstrapper in the installer's tests: built here and
// never signed, so the installer must not run it. Run anyway, it leaves the file
// %TEMP%\bootstrapper-ran behind, which the test looks for.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return 1;
  std::wstring marker = std::wstring(folder, length) + L"bootstrapper-ran";
  HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}
