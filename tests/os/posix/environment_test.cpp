#include "os/environment.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace questry::os {
namespace {

TEST(Environment, ReadsTheProcessVariables) {
  ::setenv("QUESTRY_TEST_TEXT", "Gr\xC3\xBC\xC3\x9F" "e", 1);
  ::setenv("QUESTRY_TEST_EMPTY", "", 1);
  ::unsetenv("QUESTRY_TEST_ABSENT");
  EXPECT_EQ(environment_variable("QUESTRY_TEST_TEXT"), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(environment_variable("QUESTRY_TEST_EMPTY"), "");
  EXPECT_EQ(environment_variable("QUESTRY_TEST_ABSENT"), std::nullopt);
}

}  // namespace
}  // namespace questry::os
