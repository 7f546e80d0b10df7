#include "shell/start_url.hpp"


namespace questry::shell {
namespace {

std::string rooted(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  return "/" + std::string(path);
}

struct Resolver {
  const shell::PlatformForms& forms;

  std::string operator()(const config::StartUrl::External& external) const { return external.url.to_string(); }
  std::string operator()(const config::StartUrl::AppPath& app) const {
    return forms.app_local_origin() + rooted(app.path);
  }
  std::string operator()(const config::StartUrl::CustomProtocol& custom) const {
    Url url = custom.url;
    std::string address = forms.local_origin(url.scheme) + rooted(url.path);
    if (url.query) address += "?" + *url.query;
    if (url.fragment) address += "#" + *url.fragment;
    return address;
  }
};

}  // namespace

std::string resolve_start_url(const config::StartUrl& start, const shell::PlatformForms& forms) {
  return std::visit(Resolver{forms}, start.value);
}

}  // namespace questry::shell
