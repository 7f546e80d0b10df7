#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bridge/channel/page_link.hpp"

namespace questry::bridge {

// Builds the callback's argument around the expression that holds the value.
using ChannelArgument = std::function<std::string(std::string_view value_js)>;

// The script that hands `body` to callback `id`. JSON text below 8192 bytes and bytes below
// 1024 go inline; larger bodies are parked in `queue` and the script fetches them, so that
// no large literal is ever evaluated; only the page's own origin can fetch them.
std::string delivery_script(std::uint32_t id, ChannelBody body, const PageLink& page, const ChannelArgument& argument);

}  // namespace questry::bridge
