/*
 * Gives tests a ready AssetStore built from key and byte pairs. The brotli helper produces the
 * stored bytes, and the fixture places each pair in the slot asset_slot computes before handing
 * the table to the store.
 */
#pragma once
// An AssetStore over entries compressed here, laid out the way pack_assets lays them out.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "assets/asset_key.hpp"
#include "assets/asset_store.hpp"

namespace questry::assets {

inline std::string brotli(std::string_view bytes) {
  // In and out value: first the capacity of the buffer, then the compressed length, to which the
  // string is cut.
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  std::string out(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, bytes.size(),
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

class StoreFixture {
 public:
  // Each entry: a normalized key and its stored (normally compressed) bytes.
  explicit StoreFixture(std::vector<std::pair<std::string, std::string>> entries) : entries_(std::move(entries)) {
    std::vector<std::string> keys;
    for (const auto& entry : entries_) keys.push_back(entry.first);
    const auto size = collision_free_table_size(keys);
    EXPECT_TRUE(size);
    // A failed size search is recorded above but does not stop the constructor, so one slot keeps
    // the table from being empty.
    slots_.resize(size.value_or(1));
    // The slot must be computed with the final table size, so the resize comes first.
    for (const auto& [key, stored] : entries_) slots_[asset_slot(key, slots_.size())] = {key, stored};
    store_ = AssetStore(slots_);
  }
  StoreFixture(const StoreFixture&) = delete;
  StoreFixture& operator=(const StoreFixture&) = delete;

  const AssetStore& store() const { return store_; }

 private:
  // Members are destroyed in reverse order, so the store goes before the slots and the slots
  // before the entries they were filled from.
  std::vector<std::pair<std::string, std::string>> entries_;
  std::vector<EmbeddedAsset> slots_;
  AssetStore store_;
};

}  // namespace questry::assets
