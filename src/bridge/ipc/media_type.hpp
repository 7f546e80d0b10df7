#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace questry::bridge {

// "type/subtype" in lower case, for a value of the form type "/" subtype *( ";" name "=" value ),
// where the parameter value is a token or a quoted string; nothing when it does not parse.
std::optional<std::string> media_type_essence(std::string_view value);

}  // namespace questry::bridge
