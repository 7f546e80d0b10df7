/*
 * Keeps one process-wide list of recorded calls, guarded by a mutex, and turns argument values
 * into the text shown there. The record template joins those texts into a line and passes it to
 * record_line, and recorded_calls returns a copy of the list.
 */
#include "call_log.hpp"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include "text.hpp"

namespace standin {
namespace {

struct CallLog {
  std::mutex mutex;
  std::vector<std::string> lines;
  FILE* file = nullptr;

  CallLog() {
    // Binary mode keeps '\n' from becoming "\r\n". If the file cannot be opened, lines are kept in
    // memory only.
    if (std::wstring path = environment_variable(L"QUESTRY_STANDIN_LOG"); !path.empty()) file = _wfopen(path.c_str(), L"ab");
  }
};

CallLog& call_log() {
  // Never destroyed: calls can still arrive while the process exits.
  static auto* log = new CallLog;
  return *log;
}

}  // namespace

void record_line(std::string line) {
  CallLog& log = call_log();
  std::lock_guard lock(log.mutex);
  if (log.file) {
    std::fputs(line.c_str(), log.file);
    std::fputc('\n', log.file);
    std::fflush(log.file);
  }
  // Moves the line away, so this must come after the file write.
  log.lines.push_back(std::move(line));
}

std::vector<std::string> recorded_calls() {
  CallLog& log = call_log();
  std::lock_guard lock(log.mutex);
  return log.lines;
}

std::string string_text(LPCWSTR value) {
  return value ? string_text(std::wstring(value)) : "null";
}

std::string string_text(const std::wstring& value) {
  // The replace handler substitutes invalid UTF-8, where dump would otherwise throw.
  return nlohmann::json(utf8(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string flag_text(BOOL value) { return value ? "1" : "0"; }

std::string colour_text(COREWEBVIEW2_COLOR value) {
  // Room for '#', eight hex digits and the terminating null.
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", value.R, value.G, value.B, value.A);
  return text;
}

std::string rect_text(RECT value) {
  return std::to_string(value.left) + ',' + std::to_string(value.top) + ',' + std::to_string(value.right) + ',' +
         std::to_string(value.bottom);
}

std::string window_text(HWND window) {
  return window ? std::to_string(reinterpret_cast<std::uintptr_t>(window)) : "null";
}

std::string number_text(double value) { return nlohmann::json(value).dump(); }

HRESULT not_implemented(std::string_view call) {
  record(call, std::string("E_NOTIMPL"));
  return E_NOTIMPL;
}

}  // namespace standin
