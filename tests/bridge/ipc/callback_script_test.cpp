/*
 * Checks the script text that hands a value to a page callback. One function writes the call and
 * another reads it back, so the tests hold the two to the same exact format. The rest covers how
 * the value is written: large objects and arrays go through JSON.parse, and raw bytes become an
 * array of numbers.
 */
#include "bridge/ipc/callback_script.hpp"

#include "bridge/ipc/callback_call.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

// A JSON object of exactly `size` bytes whose string starts with `start`.
std::string object_of_size(std::size_t size, std::string_view start = "") {
  // The fixed parts take 8 bytes, 6 before the string and 2 after it. The size must be at least 8
  // plus the length of `start`, as the unsigned subtraction would wrap otherwise.
  return R"({"s":")" + std::string(start) + std::string(size - 8 - start.size(), 'x') + "\"}";
}

TEST(IpcCallbackScript, CallsRunCallbackWithIdAndValue) {
  EXPECT_EQ(run_callback_script(0, "null"), "__BRIDGE_INTERNALS__.runCallback(0, null)");
  EXPECT_EQ(run_callback_script(4294967295u, R"({"a":1})"), R"(__BRIDGE_INTERNALS__.runCallback(4294967295, {"a":1}))");
}

TEST(IpcCallbackScript, ItsCallbackCallReadsBack) {
  for (const std::uint32_t id : {0u, 7u, 4294967295u}) {
    // The second value holds a closing parenthesis inside a string, so the reader may not stop at
    // the first one. The third is not valid JSON, so the value is taken as plain text.
    for (const std::string_view value : {"null", R"x({"a":")"})x", "{ end: true, index: 3 }"}) {
      const std::string script = run_callback_script(id, value);
      EXPECT_EQ(callback_call_of(script), (CallbackCall{id, value})) << script;
    }
  }
  // Even a missing space after the comma or text after the call is refused; 4294967296 is one more
  // than a 32-bit id can hold.
  for (const std::string_view other : {"__BRIDGE_INTERNALS__.runCallback(1)", "__BRIDGE_INTERNALS__.runCallback(, 1)",
                                       "__BRIDGE_INTERNALS__.runCallback(-1, 1)", "__BRIDGE_INTERNALS__.runCallback(4294967296, 1)",
                                       "__BRIDGE_INTERNALS__.runCallback(1,1)", "__BRIDGE_INTERNALS__.runCallback(1, 1); x",
                                       "window.__BRIDGE_INTERNALS__.runCallback(1, 1)", ""}) {
    EXPECT_EQ(callback_call_of(other), std::nullopt) << other;
  }
}

TEST(IpcCallbackScript, ParsesOnlyLargeObjectsAndArrays) {
  // The limit itself, 10240 bytes, stays inline, and one byte more is wrapped. Strings stay inline
  // whatever their size here.
  const std::string at_limit = object_of_size(10240);
  const std::string large_object = object_of_size(10241);
  const std::string large_array = "[" + std::string(10239, '1') + "]";
  const std::string large_string = "\"" + std::string(10240, 'x') + "\"";
  ASSERT_EQ(at_limit.size(), 10240u);
  ASSERT_EQ(large_object.size(), 10241u);
  ASSERT_EQ(large_array.size(), 10241u);
  EXPECT_EQ(value_for_script(at_limit), at_limit);
  EXPECT_EQ(value_for_script(large_object), "JSON.parse('" + large_object + "')");
  EXPECT_EQ(value_for_script(large_array), "JSON.parse('" + large_array + "')");
  EXPECT_EQ(value_for_script(large_string), large_string);
}

TEST(IpcCallbackScript, EscapesBackslashesAndQuotesInTheParseForm) {
  const std::string json = object_of_size(10241, R"(it's \"q\" \\)");
  // Each backslash is doubled and each single quote gets one in front. The tail starts at 19: 6
  // bytes of opening plus the 13 of `start`.
  const std::string escaped = R"({"s":"it\'s \\"q\\" \\\\)" + json.substr(19);
  EXPECT_EQ(value_for_script(json), "JSON.parse('" + escaped + "')");
}

TEST(IpcCallbackScript, WritesBytesAsAnArrayOfNumbers) {
  EXPECT_EQ(bytes_as_json_array(""), "[]");
  // The explicit length keeps the leading zero byte, and bytes from 0x80 up must come out as 128
  // to 255, not as negative numbers.
  EXPECT_EQ(bytes_as_json_array(std::string("\x00h\x7f\x80\xff", 5)), "[0,104,127,128,255]");
}

}  // namespace
}  // namespace questry::bridge
