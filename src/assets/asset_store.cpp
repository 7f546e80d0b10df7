#include "assets/asset_store.hpp"

#include <cstdint>
#include <memory>

#include <brotli/decode.h>

#include "assets/asset_key.hpp"

namespace questry::assets {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

std::optional<std::string> decompress(std::string_view compressed) {
  // A decoder per request (its state and window come from malloc): requests run concurrently.
  const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::size_t available_in = compressed.size();
  auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
  // Each request decompresses into its own buffer, which starts at the compressed size.
  std::string out(compressed.size(), '\0');
  std::size_t written = 0;
  for (;;) {
    std::size_t available_out = out.size() - written;
    auto next_out = reinterpret_cast<std::uint8_t*>(out.data() + written);
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    written = out.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      out.resize(out.size() * 2);
      continue;
    }
    // A truncated stream, a corrupt one, or bytes after its end.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
    out.resize(written);
    return out;
  }
}

}  // namespace

std::optional<std::string> AssetStore::get(std::string_view key) const {
  if (slots_.empty()) return std::nullopt;
  // Keys of up to 15 bytes normalize without allocating (the string's inline buffer).
  const std::string normalized = normalize_asset_key(key);
  const EmbeddedAsset& slot = slots_[asset_slot(normalized, slots_.size())];
  if (slot.key != normalized) return std::nullopt;
  return decompress(slot.brotli);
}

// The generator computes no hashes: this program's pages get their inline code allowed by
// nonces, if a policy is ever configured.
std::vector<PolicyHash> AssetStore::policy_hashes(std::string_view) const { return {}; }

}  // namespace questry::assets
