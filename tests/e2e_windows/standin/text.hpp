#pragma once
// Conversions between the host's UTF-16 strings and the UTF-8 of the log and the commands.
#include <windows.h>
#include <string>
#include <string_view>

namespace standin {

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);
// The process's variable, empty when unset: read from the system, whatever the C library saw at start-up.
std::wstring environment_variable(const wchar_t* name);
// A copy the host frees with CoTaskMemFree, as every string out of the engine.
LPWSTR task_memory_copy(std::wstring_view text);
// A string out-parameter: E_POINTER for none.
HRESULT answer_string(LPWSTR* out, std::wstring_view text);

}  // namespace standin
