#pragma once
// Reading and checking HTTP headers as both transports carry them.
#include <optional>
#include <string_view>

#include "shell/platform/custom_protocol.hpp"

namespace questry::bridge {

// The value of the first header called `name`, compared without regard to case.
std::optional<std::string_view> find_header(const shell::HeaderList& headers, std::string_view name);

// Tab and the printable ASCII range: what a header value must hold to be read as text.
bool is_visible_ascii(std::string_view text);

// A token of RFC 9110, what header names and media types are made of: one or more of the
// letters, digits and !#$%&'*+-.^_`|~.
bool is_token(std::string_view text);

// Any byte but the control characters other than tab, so that no value can split a header.
bool is_header_value(std::string_view value);

}  // namespace questry::bridge
