#include "assets/asset_key.hpp"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace questry::assets {
namespace {

TEST(AssetKey, NormalizesEveryPathToARootedSlashSeparatedKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "/index.html"},  {"\\index.html", "/index.html"}, {"/index.html", "/index.html"},
      {"a//b/", "/a/b"},              {"a\\b\\c", "/a/b/c"},           {"../x", "/../x"},
      {"./a/./b", "/./a/./b"},        {"", "/"},                       {"/", "/"},
      {"//\\", "/"},                  {"a b/index.html", "/a b/index.html"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(normalize_asset_key(path), key) << path;
}

TEST(AssetKey, HashesWithFnv1a64) {
  EXPECT_EQ(asset_key_hash(""), 0xcbf29ce484222325u);
  EXPECT_EQ(asset_key_hash("a"), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(asset_key_hash("foobar"), 0x85944171f73967e8u);
}

TEST(AssetKey, TableSizeGivesEveryKeyItsOwnSlot) {
  std::vector<std::string> keys;
  for (int i = 0; i < 40; ++i) keys.push_back("/asset-" + std::to_string(i) + ".js");
  const auto size = collision_free_table_size(keys);
  ASSERT_TRUE(size);
  EXPECT_GE(*size, keys.size());
  EXPECT_EQ(*size & (*size - 1), 0u) << "not a power of two";
  std::set<std::size_t> slots;
  for (const auto& key : keys) slots.insert(asset_slot(key, *size));
  EXPECT_EQ(slots.size(), keys.size());

  EXPECT_EQ(collision_free_table_size({}), 1u);
  const std::vector<std::string> twins = {"/a", "/a"};
  EXPECT_FALSE(collision_free_table_size(twins));
}

}  // namespace
}  // namespace questry::assets
