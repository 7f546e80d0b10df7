/*
 * Builds the policy text for one page while rewriting that page's nonce markers. The configured
 * policy becomes a map from directive to sources, which gains the nonces just written into the
 * page and the hashes of the same kind, and is then joined into one string. A nonce works only if
 * page and policy carry the same value, so the changed html and the returned text belong together.
 */
#include "assets/content_policy.hpp"

#include <algorithm>
#include <array>
#include <sstream>

namespace questry::assets {
namespace {

using Directives = std::map<std::string, std::vector<std::string>>;

// Visitor for the two forms of the setting: a map is copied, while text such as "default-src
// 'self'; img-src *" is split into two entries.
struct Parser {
  Directives operator()(const Directives& map) const { return map; }
  Directives operator()(const std::string& text) const {
    Directives directives;
    std::istringstream all(text);
    for (std::string directive; std::getline(all, directive, ';');) {
      std::istringstream words(directive);
      std::string name;
      // A blank piece, as between doubled semicolons, has no name and is dropped.
      if (!(words >> name)) continue;
      std::vector<std::string> sources;
      for (std::string source; words >> source;) sources.push_back(source);
      // A repeated directive is ignored by browsers; keep the first.
      directives.try_emplace(name, std::move(sources));
    }
    return directives;
  }
};

std::string policy_text(const Directives& directives) {
  std::string text;
  for (const auto& [name, sources] : directives) {
    if (!text.empty()) text += "; ";
    text += name;
    for (const auto& source : sources) text += " " + source;
  }
  return text;
}

bool modifiable(const config::SecuritySettings& security, const std::string& directive) {
  const auto& disabled = security.disable_asset_policy_modification;
  // A bool covers all directives at once, true meaning hands off; a list protects just the
  // directives it names.
  if (const bool* all = std::get_if<bool>(&disabled)) return !*all;
  const auto& untouched = std::get<std::vector<std::string>>(disabled);
  return std::ranges::find(untouched, directive) == untouched.end();
}

// Replaces every `marker` in `html` by a fresh nonce and returns the nonce sources.
std::vector<std::string> insert_nonces(std::string& html, std::string_view marker, const RandomSource& random) {
  std::vector<std::string> sources;
  for (auto at = html.find(marker); at != std::string::npos; at = html.find(marker, at)) {
    const std::string nonce = std::to_string(random());
    html.replace(at, marker.size(), nonce);
    // Resume after the inserted nonce. Each occurrence draws its own number, so three markers add
    // three sources.
    at += nonce.size();
    sources.push_back("'nonce-" + nonce + "'");
  }
  return sources;
}

struct NonceTarget {
  std::string_view directive;
  std::string_view marker;
  PolicyHash::Kind kind;
};

constexpr std::array<NonceTarget, 2> nonce_targets = {{
    {"script-src", script_nonce_marker, PolicyHash::Kind::Script},
    {"style-src", style_nonce_marker, PolicyHash::Kind::Style},
}};

}  // namespace

std::optional<std::string> apply_content_policy(const config::SecuritySettings& security,
                                                std::span<const PolicyHash> hashes, const RandomSource& random,
                                                std::string& html) {
  if (!security.content_security_policy) return std::nullopt;
  Directives directives = std::visit(Parser{}, *security.content_security_policy);
  for (const auto& target : nonce_targets) {
    const std::string directive(target.directive);
    // Skipping before insert_nonces leaves the markers of a protected directive in the page as
    // well.
    if (!modifiable(security, directive)) continue;
    std::vector<std::string> sources = insert_nonces(html, target.marker, random);
    for (const auto& hash : hashes) {
      if (hash.kind == target.kind) sources.push_back(hash.source);
    }
    // Without this check, the lookup below would create an empty directive, which browsers read as
    // allowing nothing.
    if (sources.empty()) continue;
    auto& existing = directives[directive];
    existing.insert(existing.end(), sources.begin(), sources.end());
  }
  return policy_text(directives);
}

}  // namespace questry::assets
