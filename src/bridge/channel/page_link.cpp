#include "bridge/channel/page_link.hpp"

#include "base/url.hpp"

namespace questry::bridge {

// An unparsable URL gives an empty origin, which ChannelQueue::take matches to nobody.
std::string origin_of(std::string_view url) {
  const auto parsed = Url::parse(url);
  return parsed ? parsed->origin() : std::string();
}

}  // namespace questry::bridge
