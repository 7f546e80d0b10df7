/*
 * Turns paths into canonical keys and maps each key to a slot by masking its hash. The table-size
 * search uses the same slot function as the store's lookup, so a table built at the returned size
 * gives each key a slot of its own.
 */
#include "assets/asset_key.hpp"

#include <algorithm>
#include <vector>

namespace questry::assets {
namespace {

// Beyond this the keys are not worth a table: something is wrong with them.
constexpr std::size_t max_table_size = std::size_t{1} << 20;

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Both kinds of slash separate: "a\b//c/" gives "/a/b/c", and empty input gives "/".
std::string normalize_asset_key(std::string_view path) {
  std::string key = "/";
  while (!path.empty()) {
    const auto end = std::ranges::find_if(path, is_separator);
    const auto length = static_cast<std::size_t>(end - path.begin());
    if (length > 0) {
      key.append(path.substr(0, length));
      key.push_back('/');
    }
    // The last segment may have no separator after it: for "ab", length + 1 is 3 but only 2
    // characters remain.
    path.remove_prefix(std::min(length + 1, path.size()));
  }
  if (key.size() > 1) key.pop_back();
  return key;
}

std::uint64_t asset_key_hash(std::string_view key) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const unsigned char byte : key) {
    hash ^= byte;
    hash *= 0x100000001b3;
  }
  return hash;
}

std::size_t asset_slot(std::string_view key, std::size_t table_size) {
  // The mask equals a modulo only for a power of two.
  return static_cast<std::size_t>(asset_key_hash(key) & (table_size - 1));
}

Result<std::size_t> collision_free_table_size(std::span<const std::string> keys) {
  std::size_t size = 1;
  while (size < keys.size()) size *= 2;
  // Equal keys collide at each size, so duplicates end in the failure below.
  for (; size <= max_table_size; size *= 2) {
    std::vector<std::size_t> slots;
    for (const auto& key : keys) slots.push_back(asset_slot(key, size));
    std::ranges::sort(slots);
    if (std::ranges::adjacent_find(slots) == slots.end()) return size;
  }
  return fail("cannot place the asset keys in a table without collisions (duplicate keys?)");
}

}  // namespace questry::assets
