#pragma once
// Asset keys: their normalized form, and where a key sits in the store's constant table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace questry::assets {

// "/"-rooted, "/"-separated, no empty segments, no trailing "/" (except the root itself).
// "." and ".." segments are kept, so "../x" names "/../x", which no asset has.
std::string normalize_asset_key(std::string_view path);

// FNV-1a 64 of a normalized key.
std::uint64_t asset_key_hash(std::string_view key);

// The slot of `key` in a table of `table_size` slots (a power of two).
std::size_t asset_slot(std::string_view key, std::size_t table_size);

// The smallest power-of-two table size at which no two of the (distinct, normalized) keys
// share a slot, so that a lookup costs one hash and one comparison.
Result<std::size_t> collision_free_table_size(std::span<const std::string> keys);

}  // namespace questry::assets
