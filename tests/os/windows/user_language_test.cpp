#include "os/user_language.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "support/environment.hpp"

namespace questry::os {
namespace {

// Windows names the language of its own interface; the POSIX variables count for nothing.
TEST(UserLanguage, IsTheSystemsInterfaceLanguageAsALocaleName) {
  const auto language = user_interface_language(testing::environment_of({{"LANG", "de_AT.UTF-8"}}));
  ASSERT_TRUE(language);
  EXPECT_NE(*language, "de-AT");
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(language->front()))) << *language;
  EXPECT_EQ(language->find('_'), std::string::npos) << *language;
}

}  // namespace
}  // namespace questry::os
