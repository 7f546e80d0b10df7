#include "shell/app_context.hpp"

#include <gtest/gtest.h>

#include "config/built_in.hpp"

namespace questry::config {
namespace {

TEST(AppContext, HoldsTheBuiltInIdentityAndPackage) {
  const auto context = shell::build_app_context(assets::built_in_assets());
  ASSERT_TRUE(context) << context.error().message;

  EXPECT_EQ(context->config.identifier.size(), 31u);
  EXPECT_TRUE(context->config.identifier.starts_with("com."));
  EXPECT_EQ(context->config.product_name, "Varnel Questry");
  EXPECT_EQ(context->config.version, "1.0.0");
  EXPECT_TRUE(context->config.plugins.empty());
  EXPECT_FALSE(context->config.app.security.freeze_prototype);
  EXPECT_EQ(context->pattern, SecurityPattern::Brownfield);

  const PackageInfo& package = context->package_info;
  EXPECT_EQ(package.name, "Varnel Questry");
  EXPECT_EQ(package.version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(package.authors, "Mordane Biotech LLC");
  EXPECT_EQ(package.description.size(), 68u);  // the dash is U+2014
  EXPECT_EQ(package.package_name, "varnel-questry");

  EXPECT_EQ(context->default_window_icon.width, 32u);
  EXPECT_EQ(context->default_window_icon.height, 32u);
  EXPECT_EQ(context->default_window_icon.rgba.size(), 4096u);
  EXPECT_FALSE(context->app_icon);
}

TEST(AppContext, DescribesTheMainWindow) {
  const auto context = shell::build_app_context(assets::built_in_assets());
  ASSERT_TRUE(context);
  ASSERT_EQ(context->config.app.windows.size(), 1u);
  const WindowSettings& main = context->config.app.windows.front();

  EXPECT_EQ(main.label, "main");
  EXPECT_TRUE(main.create);
  ASSERT_TRUE(std::holds_alternative<StartUrl::External>(main.url.value));
  EXPECT_EQ(std::get<StartUrl::External>(main.url.value).url.to_string(), dashboard_url());
  EXPECT_EQ(std::get<StartUrl::External>(main.url.value).url.path, "/dashboard");
  EXPECT_EQ(main.title, "Varnel Questry");
  EXPECT_TRUE(main.center);
  EXPECT_EQ(main.width, 1320);
  EXPECT_EQ(main.height, 860);
  EXPECT_EQ(main.min_width, 940);
  EXPECT_EQ(main.min_height, 620);
  EXPECT_FALSE(main.max_width);
  EXPECT_EQ(main.theme, Theme::Dark);
  EXPECT_EQ(main.background_color, (Color{0x0E, 0x0F, 0x16, 0xFF}));
  EXPECT_TRUE(main.resizable && main.visible && main.focus && main.decorations);
  EXPECT_FALSE(main.fullscreen || main.maximized || main.always_on_top || main.devtools.value_or(false));
}

TEST(AppContext, CarriesTheFallbackPageSendingUsersToTheDashboard) {
  const auto context = shell::build_app_context(assets::built_in_assets());
  ASSERT_TRUE(context);
  const auto page = context->assets.get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("const SITE = \"" + std::string(dashboard_url()) + "\";"), std::string::npos);
  EXPECT_NE(page->find("Connecting\u2026"), std::string::npos);
  EXPECT_EQ(page->find("@QUESTRY_"), std::string::npos);
}

TEST(SemanticVersion, ParsesOnlyWellFormedVersions) {
  struct Case {
    const char* text;
    std::optional<SemanticVersion> expected;
  };
  const Case cases[] = {
      {"1.0.0", SemanticVersion{1, 0, 0, "", ""}},
      {"10.20.30-rc.1+build.7", SemanticVersion{10, 20, 30, "rc.1", "build.7"}},
      {"1.0", std::nullopt},
      {"1.0.0.0", std::nullopt},
      {"01.0.0", std::nullopt},
      {"1.0.x", std::nullopt},
      {"1.0.0-", std::nullopt},
      {"1.0.0-a..b", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    const auto parsed = SemanticVersion::parse(text);
    if (expected) {
      ASSERT_TRUE(parsed) << text;
      EXPECT_EQ(*parsed, *expected) << text;
    } else {
      ASSERT_FALSE(parsed) << text;
      EXPECT_EQ(parsed.error().message, std::string("invalid semantic version \"") + text + "\"");
    }
  }
}

}  // namespace
}  // namespace questry::config
