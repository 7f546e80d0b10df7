#include "assets/asset_store.hpp"

#include <gtest/gtest.h>

#include "assets/store_fixture.hpp"

namespace questry::assets {
namespace {

TEST(AssetStore, ReturnsTheDecompressedAssetForAnyFormOfItsKey) {
  // Far larger than its compressed form, so the output buffer has to grow several times.
  std::string large;
  for (int i = 0; i < 20000; ++i) large += "line " + std::to_string(i % 7) + "\n";
  const StoreFixture fixture({{"/index.html", brotli("<p>home</p>")}, {"/app/log.txt", brotli(large)},
                              {"/empty", brotli("")}});
  for (const char* key : {"index.html", "/index.html", "\\index.html", "index.html/", "//index.html"}) {
    EXPECT_EQ(fixture.store().get(key), "<p>home</p>") << key;
  }
  EXPECT_EQ(fixture.store().get("app\\log.txt"), large);
  EXPECT_EQ(fixture.store().get("empty"), "");
}

TEST(AssetStore, TreatsMissingAndCorruptEntriesAsAbsent) {
  const std::string page = brotli("<p>home</p>");
  const StoreFixture fixture({{"/garbage", "\xff\xff\xff\xff not brotli"},
                              {"/truncated", page.substr(0, page.size() - 2)},
                              {"/trailing", page + "extra"},
                              {"/index.html", page}});
  for (const char* key : {"/garbage", "/truncated", "/trailing", "/missing", "/../index.html", "/index.htm"}) {
    EXPECT_EQ(fixture.store().get(key), std::nullopt) << key;
  }
  EXPECT_EQ(AssetStore().get("/index.html"), std::nullopt);
}

}  // namespace
}  // namespace questry::assets
