/*
 * Checks how render_template fills a script's slots, comparing the whole output for each case in a
 * table. A __TEMPLATE_name__ slot becomes a JSON.parse call around the value's JSON text, and a
 * __RAW_name__ slot becomes the given text unchanged.
 */
#include "bridge/script_template.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

// The name becomes part of the GoogleTest test name, so it must be unique and use only letters,
// digits and underscores.
struct RenderCase {
  const char* name;
  std::string text;
  std::vector<std::pair<std::string, nlohmann::json>> template_slots;
  std::vector<std::pair<std::string, std::string>> raw_slots;
  std::string expected;
};

class RenderTemplate : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderTemplate, FillsSlots) {
  const auto& c = GetParam();
  EXPECT_EQ(render_template(c.text, c.template_slots, c.raw_slots), c.expected);
}

// In the escaping case C:\it's first becomes JSON with two backslashes, then the JavaScript
// literal doubles them to four and escapes the apostrophe. The object case expects "n" before
// "pattern" because nlohmann::json sorts keys by default. In inserted_text_not_rescanned,
// replacing slot after slot over the whole text would give "B B" instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderTemplate,
    ::testing::Values(
        RenderCase{"string_value", "const a = __TEMPLATE_a__;", {{"a", "windows"}}, {}, R"(const a = JSON.parse('"windows"');)"},
        RenderCase{"backslash_and_quote_escaped",
                   "x(__TEMPLATE_v__)",
                   {{"v", R"(C:\it's)"}},
                   {},
                   R"(x(JSON.parse('"C:\\\\it\'s"')))"},
        RenderCase{"compact_object",
                   "__TEMPLATE_p__",
                   {{"p", nlohmann::json::object({{"pattern", "brownfield"}, {"n", 1}})}},
                   {},
                   R"(JSON.parse('{"n":1,"pattern":"brownfield"}'))"},
        RenderCase{"raw_verbatim", "f = __RAW_fn__;", {}, {{"fn", R"(function (a) { return '\n'; })"}},
                   R"(f = function (a) { return '\n'; };)"},
        RenderCase{"every_occurrence", "__RAW_x__+__RAW_x__+__TEMPLATE_y__+__TEMPLATE_y__", {{"y", 2}}, {{"x", "1"}},
                   "1+1+JSON.parse('2')+JSON.parse('2')"},
        RenderCase{"unknown_markers_untouched", "__RAW_other__ __TEMPLATE_other__ __RAW_x__", {}, {{"x", "1"}},
                   "__RAW_other__ __TEMPLATE_other__ 1"},
        RenderCase{"unmentioned_slot_no_effect", "plain text", {{"invoke_key", "k"}}, {{"x", "1"}}, "plain text"},
        RenderCase{"inserted_text_not_rescanned", "__RAW_a__ __RAW_b__", {}, {{"a", "__RAW_b__"}, {"b", "B"}},
                   "__RAW_b__ B"},
        RenderCase{"template_and_raw_same_name", "__TEMPLATE_n__/__RAW_n__", {{"n", "t"}}, {{"n", "r"}},
                   R"(JSON.parse('"t"')/r)"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace questry::bridge
