#include "bridge/ipc/integer_value.hpp"

namespace questry::bridge {
namespace {
constexpr std::size_t shown_limit = 64;
}

std::string shown_value(const nlohmann::json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > shown_limit) text = text.substr(0, shown_limit) + "…";
  return text;
}

}  // namespace questry::bridge
