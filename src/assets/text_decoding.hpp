#pragma once
// Turning URL text into the text a browser would show for it.
#include <string>
#include <string_view>

namespace questry::assets {

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text);

// Replaces each maximal invalid subsequence by U+FFFD, as browsers decode.
std::string repair_utf8(std::string bytes);

}  // namespace questry::assets
