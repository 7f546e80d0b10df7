/*
 * Feeds JSON text to parse_window_settings and checks both the settings it gives and the errors it
 * reports. Tests of valid input go through parsed_ok, which turns an unexpected error into a test
 * failure, while tests of bad input call the parser directly and look at the result.
 * StartUrl::parse is also tested on its own.
 */
#include "config/window_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace questry::config {
namespace {

// A parse error is recorded as a failure with its message, and default settings are returned so
// the calling test can go on without touching a missing value.
WindowSettings parsed_ok(std::string_view text) {
  auto settings = parse_window_settings(text);
  EXPECT_TRUE(settings.has_value()) << text << ": " << (settings ? "" : settings.error().message);
  return settings.value_or(WindowSettings{});
}

TEST(WindowSettings, EmptyObjectGivesTheDefaultWindow) {
  const WindowSettings settings = parsed_ok("{}");
  EXPECT_EQ(settings.label, "main");
  EXPECT_EQ(settings.title, "Bridge App");
  EXPECT_EQ(settings.width, 800);
  EXPECT_EQ(settings.height, 600);
  EXPECT_EQ(settings.url, StartUrl{StartUrl::AppPath{"index.html"}});
}

TEST(WindowSettings, ThemeIsMatchedIgnoringCase) {
  // Text that names no known theme, such as "blue", gives Light and no error. Only null, tested
  // below, leaves the theme unset.
  const std::vector<std::pair<std::string, Theme>> cases = {
      {"Dark", Theme::Dark}, {"DARK", Theme::Dark}, {"dark", Theme::Dark}, {"blue", Theme::Light}, {"light", Theme::Light}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parsed_ok(R"({"theme": ")" + text + R"("})").theme, expected) << text;
  }
  EXPECT_EQ(parsed_ok(R"({"theme": null})").theme, std::nullopt);
}

TEST(WindowSettings, EveryListedSpellingOfAKeyGivesTheSameResult) {
  // Each inner list spells one setting in different ways. The colour pair also mixes forms:
  // #102030 is 16, 32, 48 in decimal. 4294967295 is the largest unsigned 32-bit value and must
  // still be accepted.
  const std::vector<std::vector<std::string>> spellings = {
      {R"({"userAgent": "probe/1"})", R"({"user-agent": "probe/1"})"},
      {R"({"minWidth": 300})", R"({"min-width": 300})"},
      {R"({"titleBarStyle": "overlay"})", R"({"title-bar-style": "overlay"})"},
      {R"({"backgroundColor": "#102030"})", R"({"background-color": [16, 32, 48]})"},
      {R"({"preventOverflow": {"width": 4294967295, "height": 0}})",
       R"({"prevent-overflow": {"width": 4294967295, "height": 0}})"},
      {R"({"disableInputAccessoryView": true})", R"({"disable-input-accessory-view": true})",
       R"({"disable_input_accessory_view": true})"},
  };
  for (const auto& forms : spellings) {
    const WindowSettings first = parsed_ok(forms.front());
    // Without this check, a key that was ignored in every spelling would pass, since all results
    // would equal the defaults. A value added to the list must therefore differ from its default.
    EXPECT_NE(first, WindowSettings{}) << forms.front() << " was not applied";
    for (const auto& form : forms) EXPECT_EQ(parsed_ok(form), first) << form;
  }
}

TEST(WindowSettings, MainWindowObject) {
  // The unknown key someFutureKey must not make the parse fail.
  const WindowSettings settings = parsed_ok(R"({
    "label": "main", "url": "https://app.varnelquestry.com/dashboard", "center": true,
    "width": 1320, "height": 860, "minWidth": 940, "minHeight": 620,
    "title": "Varnel Questry", "theme": "dark", "backgroundColor": "#0E0F16",
    "someFutureKey": {"ignored": true}
  })");
  EXPECT_EQ(settings.label, "main");
  // Points into settings, and is null if the URL was taken for another kind; the ASSERT stops the
  // test before it is dereferenced.
  const auto* external = std::get_if<StartUrl::External>(&settings.url.value);
  ASSERT_NE(external, nullptr);
  EXPECT_EQ(external->url.host, "app.varnelquestry.com");
  EXPECT_EQ(external->url.path, "/dashboard");
  EXPECT_TRUE(settings.center);
  EXPECT_EQ(settings.width, 1320);
  EXPECT_EQ(settings.height, 860);
  EXPECT_EQ(settings.min_width, 940);
  EXPECT_EQ(settings.min_height, 620);
  EXPECT_EQ(settings.title, "Varnel Questry");
  EXPECT_EQ(settings.theme, Theme::Dark);
  // Six hex digits give no alpha, so it is filled in as 0xFF.
  EXPECT_EQ(settings.background_color, (Color{0x0E, 0x0F, 0x16, 0xFF}));
  // Not in the JSON above, so this is the default value.
  EXPECT_TRUE(settings.resizable);
}

// An http or https URL is External, another scheme such as questry: is CustomProtocol, and text
// without a scheme is a path inside the app.
TEST(WindowSettings, StartUrlKindFollowsTheScheme) {
  const auto is_external = [](std::string_view text) {
    return std::holds_alternative<StartUrl::External>(StartUrl::parse(text).value);
  };
  EXPECT_TRUE(is_external("https://example.test/a"));
  EXPECT_TRUE(is_external("http://127.0.0.1:8080/"));
  EXPECT_TRUE(std::holds_alternative<StartUrl::CustomProtocol>(StartUrl::parse("questry://localhost/page").value));
  EXPECT_EQ(StartUrl::parse("pages/start.html"), StartUrl{StartUrl::AppPath{"pages/start.html"}});
}

TEST(WindowSettings, ColourForms) {
  // With eight hex digits the last pair is the alpha, here 0x80.
  EXPECT_EQ(parsed_ok(R"({"backgroundColor": "#0e0f1680"})").background_color, (Color{0x0E, 0x0F, 0x16, 0x80}));
  EXPECT_EQ(parsed_ok(R"({"backgroundColor": [1, 2, 3, 4]})").background_color, (Color{1, 2, 3, 4}));
  EXPECT_EQ(parsed_ok(R"({"backgroundColor": [1, 2, 3]})").background_color, (Color{1, 2, 3, 255}));
  // In order: five digits, no leading #, a digit that is not hex, too few components, and
  // components just above and just below the range 0 to 255.
  for (const char* bad : {R"({"backgroundColor": "#12345"})", R"({"backgroundColor": "0E0F16"})",
                          R"({"backgroundColor": "#0E0F1G"})", R"({"backgroundColor": [1, 2]})",
                          R"({"backgroundColor": [256, 0, 0]})", R"({"backgroundColor": [-1, 0, 0]})"}) {
    EXPECT_FALSE(parse_window_settings(bad).has_value()) << bad;
  }
}

TEST(WindowSettings, MalformedValuesGiveTheReadersMessage) {
  // Each pair is an input and a fragment its message must contain. 4294967296 is one more than
  // fits in 32 bits. A null label is an error, although a null theme is accepted.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"width": "wide"})", "type must be number"},
      {R"({"resizable": 1})", "type must be boolean"},
      {R"([{"width": 100}])", "type must be object"},
      {R"({"width": )", "parse_error"},
      {R"({"preventOverflow": {"width": -1, "height": 0}})", "unsigned 32-bit"},
      {R"({"preventOverflow": {"width": 4294967296, "height": 0}})", "unsigned 32-bit"},
      {R"({"label": null})", "type must be string"},
  };
  for (const auto& [text, fragment] : cases) {
    // Declared outside the macro so the result can still be read after it.
    Result<WindowSettings> settings;
    EXPECT_NO_THROW(settings = parse_window_settings(text)) << text;
    ASSERT_FALSE(settings.has_value()) << text;
    EXPECT_NE(settings.error().message.find(fragment), std::string::npos) << text << ": " << settings.error().message;
  }
}

TEST(WindowSettings, UnknownEnumTextNamesTheFieldAndTheAcceptedValues) {
  const auto settings = parse_window_settings(R"({"scrollBarStyle": "fluent"})");
  ASSERT_FALSE(settings.has_value());
  // Compares the whole message, so adding an accepted value or rewording the error means changing
  // this text too.
  EXPECT_EQ(settings.error().message,
            R"(scrollBarStyle: unknown value "fluent"; expected one of "default", "fluentOverlay")");
}

TEST(WindowSettings, TwoSpellingsOfOneFieldAreRejected) {
  // To JSON these are two different keys, so the settings reader itself has to notice that they
  // set the same field.
  EXPECT_FALSE(parse_window_settings(R"({"minWidth": 300, "min-width": 400})").has_value());
}

}  // namespace
}  // namespace questry::config
