#include "bridge/channel/page_link.hpp"

#include "config/url.hpp"

namespace questry::bridge {

std::string origin_of(std::string_view url) {
  const auto parsed = config::Url::parse(url);
  return parsed ? parsed->origin() : std::string();
}

}  // namespace questry::bridge
