/*
 * Checks the JSON form of an event target in both directions, with one table for the accepted
 * forms and one list of refused shapes.
 */
#include "bridge/events/event_target.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace questry::bridge {
namespace {

using Kind = EventTarget::Kind;

// Any and App are written without a label; the other kinds carry one even when it is empty, as the
// last case shows. The text comparison works because the JSON library sorts object keys, putting
// "kind" before "label".
TEST(EventTargetTest, ReadsAndWritesEveryKind) {
  const std::pair<EventTarget, std::string_view> cases[] = {
      {{Kind::Any, ""}, R"({"kind":"Any"})"},
      {{Kind::AnyLabel, "main"}, R"({"kind":"AnyLabel","label":"main"})"},
      {{Kind::App, ""}, R"({"kind":"App"})"},
      {{Kind::Window, "main"}, R"({"kind":"Window","label":"main"})"},
      {{Kind::Webview, "side"}, R"({"kind":"Webview","label":"side"})"},
      {{Kind::WebviewWindow, ""}, R"({"kind":"WebviewWindow","label":""})"},
  };
  for (const auto& [target, text] : cases) {
    EXPECT_EQ(nlohmann::json::parse(text).get<EventTarget>(), target) << text;
    EXPECT_EQ(nlohmann::json(target).dump(), text);
  }
}

// Argument decoding turns exactly these two kinds of exception into the page's text.
TEST(EventTargetTest, RejectsOtherShapesTheWayArgumentDecodingReports) {
  // Kinds are case-sensitive, so "window" is refused although its label is fine. The rest have a
  // wrong type or lack a required key.
  for (const char* text : {R"("Window")", "[]", "{}", R"({"kind":1})", R"({"kind":"window","label":"main"})",
                           R"({"kind":"Window"})", R"({"kind":"Webview","label":3})"}) {
    const auto json = nlohmann::json::parse(text);
    try {
      json.get<EventTarget>();
      // Reached only when the decoding did not throw.
      ADD_FAILURE() << text << " accepted";
    } catch (const nlohmann::json::exception&) {
    } catch (const std::invalid_argument&) {
    }
  }
}

}  // namespace
}  // namespace questry::bridge
