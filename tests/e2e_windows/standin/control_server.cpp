#include "control_server.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include "commands.hpp"
#include "text.hpp"
#include "ui_thread.hpp"

namespace standin {
namespace {

// Carried out on the UI thread; the reply may come later there (a deferral completed while it pumps).
std::string carry_out(const std::string& line) {
  auto reply = std::make_shared<std::promise<std::string>>();
  auto answered = reply->get_future();
  post_to_ui_thread([line, reply] {
    run_command(line, [reply, once = std::make_shared<std::once_flag>()](std::string text) {
      std::call_once(*once, [&] { reply->set_value(std::move(text)); });
    });
  });
  return answered.get();
}

void serve(SOCKET connection) {
  std::string pending;
  char chunk[4096];
  for (;;) {
    int received = recv(connection, chunk, sizeof chunk, 0);
    if (received <= 0) break;
    pending.append(chunk, static_cast<size_t>(received));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::string reply = carry_out(line) + '\n';
      for (size_t sent = 0; sent < reply.size();) {
        int written = send(connection, reply.data() + sent, static_cast<int>(reply.size() - sent), 0);
        if (written <= 0) break;
        sent += static_cast<size_t>(written);
      }
    }
  }
  closesocket(connection);
}

SOCKET open_listener(u_short port) {
  WSADATA winsock;
  if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) return INVALID_SOCKET;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener != INVALID_SOCKET && (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                                     listen(listener, SOMAXCONN) != 0)) {
    closesocket(listener);
    return INVALID_SOCKET;
  }
  return listener;
}

void accept_connections(SOCKET listener) {
  for (;;) {
    SOCKET connection = accept(listener, nullptr, nullptr);
    if (connection == INVALID_SOCKET) break;
    std::thread(serve, connection).detach();
  }
}

}  // namespace

void start_control_server() {
  static std::once_flag started;
  std::call_once(started, [] {
    std::wstring port = environment_variable(L"QUESTRY_STANDIN_CONTROL");
    if (port.empty()) return;
    long number = std::wcstol(port.c_str(), nullptr, 10);
    if (number <= 0 || number > 65535) return;
    // The threads outlive any unloading of the library: keep it loaded for the process's life.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&start_control_server), &self);
    // Listening before the environment is handed out: a test may connect as soon as it has one.
    SOCKET listener = open_listener(static_cast<u_short>(number));
    if (listener != INVALID_SOCKET) std::thread(accept_connections, listener).detach();
  });
}

}  // namespace standin
