#include "bridge/acl/page_origin.hpp"

#include "base/url.hpp"

namespace questry::bridge::acl {
namespace {

constexpr std::string_view localhost = "localhost";
constexpr std::string_view localhost_suffix = ".localhost";

// Ports are never compared: the app-local origin has none, and a page on the same scheme
// and host is on the frontend whatever port it names.
bool is_local_custom_scheme(const Url& url, const ProtocolRegistry& protocols) {
  if (url.scheme == shell::app_local_scheme && url.host == localhost) return true;
  return url.host == localhost && protocols.contains(url.scheme);
}

bool is_local_subdomain(const Url& url, const ProtocolRegistry& protocols) {
  // The base keeps the page's own scheme when it is https, and is http otherwise.
  if (url.scheme != "http" && url.scheme != "https") return false;
  const std::string_view host = url.host;
  if (host == std::string(shell::app_local_scheme) + std::string(localhost_suffix)) return true;
  return host.size() > localhost_suffix.size() && host.ends_with(localhost_suffix) &&
         protocols.contains(host.substr(0, host.size() - localhost_suffix.size()));
}

}  // namespace

void ProtocolRegistry::add(std::string name) {
  const std::lock_guard lock(mutex_);
  names_.insert(std::move(name));
}

bool ProtocolRegistry::contains(std::string_view name) const {
  const std::lock_guard lock(mutex_);
  return names_.contains(name);
}

PageOrigin classify_origin(std::string_view page_url, const ProtocolRegistry& protocols, shell::OriginForm form) {
  const auto url = Url::parse(page_url);
  if (url) {
    const bool local = form == shell::OriginForm::CustomScheme ? is_local_custom_scheme(*url, protocols)
                                                        : is_local_subdomain(*url, protocols);
    if (local) return PageOrigin::local();
  }
  return PageOrigin::remote(std::string(page_url));
}

}  // namespace questry::bridge::acl
