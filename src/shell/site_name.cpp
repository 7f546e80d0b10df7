#include "shell/site_name.hpp"

#include "base/url.hpp"

namespace questry::shell {

std::optional<std::string> site_name(std::string_view url) {
  const auto parsed = Url::parse(url);
  if (!parsed || parsed->host.empty()) return std::nullopt;
  return parsed->port ? parsed->host + ":" + std::to_string(*parsed->port) : parsed->host;
}

}  // namespace questry::shell
