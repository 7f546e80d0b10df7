#include "shell/start_url.hpp"

#include "assets/app_local_origin.hpp"

namespace questry::shell {
namespace {

std::string rooted(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  return "/" + std::string(path);
}

struct Resolver {
  std::string operator()(const config::StartUrl::External& external) const { return external.url.to_string(); }
  std::string operator()(const config::StartUrl::AppPath& app) const {
    return std::string(assets::app_local_origin) + rooted(app.path);
  }
  std::string operator()(const config::StartUrl::CustomProtocol& custom) const {
    config::Url url = custom.url;
    url.path = rooted(url.path);
    url.host = "localhost";
    url.port.reset();
    url.has_authority = true;
    return url.to_string();
  }
};

}  // namespace

std::string resolve_start_url(const config::StartUrl& start) { return std::visit(Resolver{}, start.value); }

}  // namespace questry::shell
