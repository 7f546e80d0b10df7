#include "plugins/app/app_plugin.hpp"

#include <gtest/gtest.h>

#include "plugin_call.hpp"
#include "plugins/app/bundle_type.hpp"
#include "shell/app_context.hpp"

namespace questry::plugins {
namespace {

constexpr std::string_view nsis_marker = "__QUESTRY_BUNDLE_TYPE_@_NSS";

TEST(AppPlugin, AnswersTheIdentityCommands) {
  const auto context = shell::build_app_context(assets::built_in_assets());
  ASSERT_TRUE(context) << context.error().message;
  AppPlugin plugin(context->package_info, context->config.identifier, nsis_marker);
  EXPECT_EQ(plugin.name(), "app");

  const std::pair<const char*, std::optional<bridge::InvokeResponse>> cases[] = {
      {"name", bridge::InvokeResponse::ok("Varnel Questry")},
      {"version", bridge::InvokeResponse::ok("1.0.0")},
      {"shell_version", bridge::InvokeResponse::ok("2.11.3")},
      {"identifier", bridge::InvokeResponse::ok("com.mordanebiotech.questry-desk")},
      {"bundle_type", bridge::InvokeResponse::ok("nsis")},
      {"supports_multiple_windows", bridge::InvokeResponse::ok(true)},
      {"register_listener", std::nullopt},
      {"remove_listener", std::nullopt},
      {"app_hide", std::nullopt},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(call(plugin, command), expected) << command;
}

TEST(AppPlugin, BundleTypeIsNullForAMarkerItDoesNotKnow) {
  const auto context = shell::build_app_context(assets::built_in_assets());
  ASSERT_TRUE(context) << context.error().message;
  AppPlugin plugin(context->package_info, context->config.identifier, "__QUESTRY_BUNDLE_TYPE_@_DMG");
  EXPECT_EQ(call(plugin, "bundle_type"), bridge::InvokeResponse::ok(nullptr));
}

TEST(BundleType, ReadsTheLastThreeCharactersOfAFullLengthMarker) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"__QUESTRY_BUNDLE_TYPE_@_DEB", "deb"},   {"__QUESTRY_BUNDLE_TYPE_@_RPM", "rpm"},
      {"__QUESTRY_BUNDLE_TYPE_@_APP", "appimage"}, {"__QUESTRY_BUNDLE_TYPE_@_MSI", "msi"},
      {nsis_marker, "nsis"},                    {"__QUESTRY_BUNDLE_TYPE_@_nss", std::nullopt},
      {"__QUESTRY_BUNDLE_TYPE_@NSS", std::nullopt}, {"__QUESTRY_BUNDLE_TYPE_@__NSS", std::nullopt},
  };
  for (const auto& [marker, expected] : cases) EXPECT_EQ(bundle_type_of(marker), expected) << marker;
}

TEST(BundleType, TheLinuxBuildReportsADebianPackage) {
  EXPECT_EQ(bundle_marker().size(), bundle_marker_length);
  EXPECT_EQ(bundle_type_of(bundle_marker()), "deb");
}

}  // namespace
}  // namespace questry::plugins
