#pragma once
// Requests a page makes to a scheme the host serves itself, and their answers.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace questry::shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ProtocolRequest {
  std::string method;
  std::string url;
  HeaderList headers;
  std::string body;
};

struct ProtocolResponse {
  std::uint16_t status = 200;
  HeaderList headers;
  std::string body;
};

// Called once, from any thread; the backend delivers the answer on the UI thread.
using ProtocolResponder = std::function<void(ProtocolResponse response)>;
using ProtocolHandler = std::function<void(ProtocolRequest request, ProtocolResponder respond)>;

struct CustomProtocol {
  std::string scheme;
  ProtocolHandler handler;
};

}  // namespace questry::shell
