/*
 * Checks how a scope entry is read from JSON and which programs its app rule admits.
 * ScopeEntry::read gives either an entry with a kind and a pattern, or an error whose message is
 * compared in full. Application::read takes a pointer to the rule, and admits() is then asked with
 * an optional program name.
 */
#include "plugins/opener/scope_entry.hpp"

#include <gtest/gtest.h>

namespace questry::plugins::opener {
namespace {

using Json = nlohmann::json;
using Kind = ScopeEntry::Kind;

TEST(ScopeEntry, ReadsAUrlEntryBeforeAPathEntry) {
  // With both keys present the url wins and the path is ignored. A null app and an unknown key
  // such as "extra" do not make the entry fail.
  const std::tuple<Json, Kind, const char*> cases[] = {
      {{{"url", "https://*"}}, Kind::Url, "https://*"},
      {{{"path", "/home/*"}}, Kind::Path, "/home/*"},
      {{{"url", "https://*"}, {"path", "/home/*"}}, Kind::Url, "https://*"},
      // A "url" that is no string leaves the path shape.
      {{{"url", 5}, {"path", "/home/*"}}, Kind::Path, "/home/*"},
      {{{"path", "/x"}, {"app", nullptr}, {"extra", 1}}, Kind::Path, "/x"},
  };
  for (const auto& [value, kind, pattern] : cases) {
    const auto entry = ScopeEntry::read(value);
    // ASSERT ends the test here on a failed read, because the entry-> lines below need a value.
    ASSERT_TRUE(entry) << value << ": " << entry.error().message;
    EXPECT_EQ(entry->kind, kind) << value;
    EXPECT_EQ(entry->pattern.text(), pattern) << value;
  }
}

TEST(ScopeEntry, RefusesValuesOfNeitherShapeAndAppsOfNoKnownKind) {
  // A url of null with no path to fall back on is a shape error. Once the shape fits, an app that
  // is a number, array or object gives application_error instead, and a malformed pattern reports
  // the glob parser's own text.
  const std::tuple<Json, std::string_view> cases[] = {
      {Json("https://*"), entry_shape_error},
      {Json::array({"https://*"}), entry_shape_error},
      {Json::object(), entry_shape_error},
      {{{"url", nullptr}}, entry_shape_error},
      {{{"uri", "https://*"}}, entry_shape_error},
      {{{"url", "https://*"}, {"app", 1}}, application_error},
      {{{"path", "/x"}, {"app", Json::array({"firefox"})}}, application_error},
      {{{"url", "https://*"}, {"app", {{"name", "firefox"}}}}, application_error},
      {{{"url", "https://[x"}}, "invalid glob pattern `https://[x`: unclosed ["},
  };
  for (const auto& [value, message] : cases) {
    const auto entry = ScopeEntry::read(value);
    ASSERT_FALSE(entry) << value;
    EXPECT_EQ(entry.error().message, message) << value;
  }
}

TEST(Application, AdmitsTheProgramsItsRuleNames) {
  const std::optional<std::string> none;
  const std::optional<std::string> firefox = "firefox";
  // A null rule admits just the call that names no program, true admits both kinds of call and
  // false neither. A string admits that exact name, so "firefox" refuses "Firefox" and also a call
  // without a program.
  const std::tuple<Json, std::optional<std::string>, bool> cases[] = {
      {nullptr, none, true},       {nullptr, firefox, false},
      {true, none, true},          {true, firefox, true},
      {false, none, false},        {false, firefox, false},
      {"firefox", firefox, true},  {"firefox", none, false},
      {"firefox", std::optional<std::string>("Firefox"), false},
  };
  for (const auto& [rule, with, admitted] : cases) {
    const auto app = Application::read(&rule);
    ASSERT_TRUE(app) << rule;
    EXPECT_EQ(app->admits(with), admitted) << rule << " with " << with.value_or("(none)");
  }
  // A null pointer means there is no rule value at all, and it reads like a JSON null: a call
  // without a program is admitted.
  EXPECT_TRUE(Application::read(nullptr)->admits(none));
}

}  // namespace
}  // namespace questry::plugins::opener
