#pragma once
// The web content carried inside the executable, Brotli-compressed, in a constant table
// that tools/pack_assets generates at build time.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace questry::assets {

// A hash source (e.g. "'sha256-…'") allowing one inline script or style.
struct PolicyHash {
  enum class Kind { Script, Style };
  Kind kind;
  std::string source;
};

struct EmbeddedAsset {
  std::string_view key;     // normalized; empty for an unused slot
  std::string_view brotli;  // the asset's bytes, compressed
};

class AssetStore {
 public:
  AssetStore() = default;
  // `slots` has a power-of-two size and each asset sits at asset_slot(key, slots.size()).
  constexpr explicit AssetStore(std::span<const EmbeddedAsset> slots) : slots_(slots) {}

  // The decompressed bytes of the asset named by `key` (normalized first); an entry that
  // does not decompress counts as absent. Decompresses on every call: nothing is cached.
  std::optional<std::string> get(std::string_view key) const;

  // Hashes of the inline scripts and styles allowed on every page, then on this page.
  std::vector<PolicyHash> policy_hashes(std::string_view key) const;

 private:
  std::span<const EmbeddedAsset> slots_;
};

// The store generated from the frontend folder.
const AssetStore& built_in_assets();

}  // namespace questry::assets
