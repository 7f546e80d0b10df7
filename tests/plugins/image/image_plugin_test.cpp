#include "plugins/image/image_plugin.hpp"

#include <set>

#include <gtest/gtest.h>

#include "../plugin_call.hpp"
#include "plugins/image/image.hpp"
#include "plugins/resources/resources_plugin.hpp"

namespace questry::plugins {
namespace {

constexpr std::string_view not_bytes = "invalid args `rgba` for command `new`: expected an array of byte values 0 to 255";

struct Modules {
  ResourceTables tables;
  ImagePlugin image{tables};
  ResourcesPlugin resources{tables};

  ResourceId create(const bridge::Json& rgba, std::uint32_t width, std::uint32_t height) {
    const auto answer = call(image, "new", {{"rgba", rgba}, {"width", width}, {"height", height}});
    EXPECT_TRUE(answer && answer->kind == bridge::InvokeResponse::Kind::OkJson);
    return bridge::Json::parse(answer->payload).get<ResourceId>();
  }
};

const bridge::Json pixels = bridge::Json::array({1, 2, 3, 4, 250, 251, 252, 255});

TEST(ImagePlugin, NewImageAnswersItsSizeAndPixels) {
  Modules modules;
  EXPECT_EQ(modules.image.name(), "image");
  EXPECT_EQ(modules.resources.name(), "resources");
  const ResourceId first = modules.create(pixels, 2, 1);
  const ResourceId second = modules.create(pixels, 1, 2);
  EXPECT_NE(first, second);
  EXPECT_EQ(call(modules.image, "size", {{"rid", first}}), bridge::InvokeResponse::ok({{"width", 2}, {"height", 1}}));
  EXPECT_EQ(call(modules.image, "size", {{"rid", second}}), bridge::InvokeResponse::ok({{"width", 1}, {"height", 2}}));
  EXPECT_EQ(call(modules.image, "rgba", {{"rid", first}}), bridge::InvokeResponse::ok(pixels));
  const ResourceId empty = modules.create(bridge::Json::array(), 0, 5);
  EXPECT_EQ(call(modules.image, "size", {{"rid", empty}}), bridge::InvokeResponse::ok({{"width", 0}, {"height", 5}}));
  EXPECT_EQ(call(modules.image, "rgba", {{"rid", empty}}), bridge::InvokeResponse::ok(bridge::Json::array()));
}

TEST(ImagePlugin, NewRefusesPixelsThatDoNotFit) {
  const std::pair<bridge::Json, std::string> cases[] = {
      {{{"rgba", pixels}, {"width", 1}, {"height", 1}}, "the RGBA data holds 8 bytes, but an image of 1x1 needs 4"},
      {{{"rgba", pixels}, {"width", 3}, {"height", 1}}, "the RGBA data holds 8 bytes, but an image of 3x1 needs 12"},
      {{{"rgba", bridge::Json::array()}, {"width", 65536}, {"height", 65536}},
       "the RGBA data holds 0 bytes, but an image of 65536x65536 needs 17179869184"},
      {{{"rgba", {1, 2, 3, 256}}, {"width", 1}, {"height", 1}}, std::string(not_bytes)},
      {{{"rgba", {1, 2, 3, -1}}, {"width", 1}, {"height", 1}}, std::string(not_bytes)},
      {{{"rgba", {1, 2, 3, 4.5}}, {"width", 1}, {"height", 1}}, std::string(not_bytes)},
      {{{"rgba", "abcd"}, {"width", 1}, {"height", 1}}, std::string(not_bytes)},
      {{{"rgba", pixels}, {"height", 1}}, "invalid args `width` for command `new`: command new missing required key width"},
      {{{"width", 1}, {"height", 1}}, "invalid args `rgba` for command `new`: command new missing required key rgba"},
  };
  for (const auto& [body, text] : cases) {
    Modules modules;
    EXPECT_EQ(call(modules.image, "new", body), bridge::InvokeResponse::error(text)) << body.dump();
  }
}

TEST(ImagePlugin, AnIdNoTableHoldsIsInvalid) {
  Modules modules;
  const ResourceId id = modules.create(pixels, 2, 1);
  const std::pair<bridge::Plugin*, const char*> commands[] = {
      {&modules.image, "size"}, {&modules.image, "rgba"}, {&modules.resources, "close"}};
  for (const auto& [plugin, command] : commands) {
    EXPECT_EQ(call(*plugin, command, {{"rid", 77}}), bridge::InvokeResponse::error("The resource id 77 is invalid."))
        << command;
  }
  EXPECT_EQ(call(modules.resources, "close", {{"rid", id}}), bridge::InvokeResponse::ok(nullptr));
  const std::string closed = "The resource id " + std::to_string(id) + " is invalid.";
  for (const auto& [plugin, command] : commands) {
    EXPECT_EQ(call(*plugin, command, {{"rid", id}}), bridge::InvokeResponse::error(closed)) << command << " after close";
  }
}

// 2^32 + 1 is no resource id: it must not close resource 1.
TEST(ImagePlugin, ResourceIdsAreNeverWrappedIntoRange) {
  Modules modules;
  const ResourceId id = modules.create(pixels, 2, 1);
  ASSERT_EQ(id, 1u);
  for (const bridge::Json& rid :
       {bridge::Json(4294967297ULL), bridge::Json(-4294967295LL), bridge::Json(1.5), bridge::Json(true)}) {
    const auto answer = call(modules.resources, "close", {{"rid", rid}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, bridge::InvokeResponse::Kind::Error) << rid;
    EXPECT_NE(answer->payload.find("expected an unsigned 32-bit integer, found " + rid.dump()), std::string::npos)
        << answer->payload;
  }
  EXPECT_EQ(call(modules.image, "size", {{"rid", id}}), bridge::InvokeResponse::ok({{"width", 2}, {"height", 1}}));
}

TEST(ImagePlugin, RefusesWhatItCannotDecodeOrDoesNotKnow) {
  Modules modules;
  const std::pair<const char*, std::optional<bridge::InvokeResponse>> cases[] = {
      {"from_bytes", bridge::InvokeResponse::error(image_from_bytes_unavailable)},
      {"from_path", bridge::InvokeResponse::error(image_from_path_unavailable)},
      {"size",
       bridge::InvokeResponse::error("invalid args `rid` for command `size`: command size missing required key rid")},
      {"decode", std::nullopt},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(call(modules.image, command), expected) << command;
  EXPECT_EQ(call(modules.resources, "open"), std::nullopt);
}

struct Marker final : Resource {};

TEST(ResourceTables, LooksUpTheWebViewThenTheWindowThenTheApplication) {
  ResourceTables tables;
  const ResourceId in_webview = tables.add_to_webview("a", std::make_shared<Marker>());
  const ResourceId in_window = tables.add_to_window("w", std::make_shared<Marker>());
  const ResourceId in_app = tables.add_to_app(std::make_shared<Marker>());
  EXPECT_EQ(std::set<ResourceId>({in_webview, in_window, in_app}).size(), 3u) << "one counter for all tables";

  struct Case {
    const char* webview;
    const char* window;
    ResourceId id;
    bool found;
  };
  const Case cases[] = {
      {"a", "w", in_webview, true}, {"b", "w", in_webview, false}, {"b", "w", in_window, true},
      {"a", "x", in_window, false}, {"b", "x", in_app, true},      {"a", "w", 0, false},
  };
  for (const auto& [webview, window, id, found] : cases) {
    EXPECT_EQ(tables.find(webview, window, id) != nullptr, found) << webview << " " << window << " " << id;
    EXPECT_EQ(tables.find_as<Marker>(webview, window, id) != nullptr, found);
  }
  EXPECT_EQ(tables.find_as<Image>("a", "w", in_webview), nullptr) << "not an image";

  EXPECT_FALSE(tables.close("b", "x", in_webview));
  EXPECT_TRUE(tables.close("b", "x", in_app));
  EXPECT_FALSE(tables.close("b", "x", in_app));
  tables.drop_webview("a");
  tables.drop_window("w");
  EXPECT_EQ(tables.find("a", "w", in_webview), nullptr);
  EXPECT_EQ(tables.find("a", "w", in_window), nullptr);
  EXPECT_GT(tables.add_to_app(std::make_shared<Marker>()), in_app) << "ids are not reused";
}

}  // namespace
}  // namespace questry::plugins
