#include "os/user_language.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/environment.hpp"

namespace questry::os {
namespace {

using testing::environment_of;

TEST(UserLanguage, ComesFromTheLocaleVariables) {
  const std::pair<std::map<std::string, std::string, std::less<>>, std::optional<std::string>> cases[] = {
      {{{"LANG", "de_AT.UTF-8"}}, "de-AT"},
      {{{"LANGUAGE", "fr_CA:fr:en"}, {"LANG", "de_AT.UTF-8"}}, "fr-CA"},
      {{{"LC_ALL", "sr_RS@latin"}, {"LANG", "de_AT.UTF-8"}}, "sr-RS"},
      {{{"LC_MESSAGES", "pt"}}, "pt"},
      {{{"LANG", "C.UTF-8"}}, std::nullopt},
      {{{"LANG", "POSIX"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [environment, language] : cases) {
    EXPECT_EQ(user_interface_language(environment_of(environment)), language) << (language ? *language : "none");
  }
}

}  // namespace
}  // namespace questry::os
