#include "os/environment.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace questry::os {
namespace {

TEST(Environment, ReadsTheProcessVariablesAsUtf8) {
  SetEnvironmentVariableW(L"QUESTRY_TEST_TEXT", L"Gr\u00FC\u00DFe \u6570\u636E");
  SetEnvironmentVariableW(L"QUESTRY_TEST_EMPTY", L"");
  SetEnvironmentVariableW(L"QUESTRY_TEST_ABSENT", nullptr);
  EXPECT_EQ(environment_variable("QUESTRY_TEST_TEXT"), "Gr\xC3\xBC\xC3\x9F" "e \xE6\x95\xB0\xE6\x8D\xAE");
  EXPECT_EQ(environment_variable("QUESTRY_TEST_EMPTY"), "");
  EXPECT_EQ(environment_variable("QUESTRY_TEST_ABSENT"), std::nullopt);
  // Longer than the first buffer.
  const std::wstring long_value(300, L'x');
  SetEnvironmentVariableW(L"QUESTRY_TEST_LONG", long_value.c_str());
  EXPECT_EQ(environment_variable("QUESTRY_TEST_LONG"), std::string(300, 'x'));
}

}  // namespace
}  // namespace questry::os
