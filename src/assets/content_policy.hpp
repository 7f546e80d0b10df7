#pragma once
// The policy step for HTML assets: fresh nonces for the pages' marked inline scripts and
// styles, and the "Content-Security-Policy" value that allows them.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/asset_store.hpp"
#include "config/app_config.hpp"

namespace questry::assets {

// Placeholders a page writes where a nonce attribute's value belongs.
inline constexpr std::string_view script_nonce_marker = "__QUESTRY_SCRIPT_NONCE__";
inline constexpr std::string_view style_nonce_marker = "__QUESTRY_STYLE_NONCE__";

using RandomSource = std::function<std::uint64_t()>;

// Without a configured policy: nullopt and `html` unchanged. Otherwise replaces each nonce
// marker in `html` by a fresh random number, adds the nonces and the matching hashes to
// "script-src" / "style-src" (unless the configuration forbids modifying them), and returns
// the policy text.
std::optional<std::string> apply_content_policy(const config::SecuritySettings& security,
                                                std::span<const PolicyHash> hashes, const RandomSource& random,
                                                std::string& html);

}  // namespace questry::assets
