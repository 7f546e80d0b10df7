#include "shell/user_activation.hpp"

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

using namespace std::chrono_literals;
using Clock = UserActivation::Clock;

TEST(UserActivation, APressIsGoodForOneRequestShortlyAfterIt) {
  const Clock::time_point pressed{1h};
  const struct {
    const char* name;
    Clock::duration later;
    bool granted;
  } cases[] = {
      {"at once", 0s, true},
      {"within the lifetime", 3s, true},
      {"at the end of the lifetime", UserActivation::lifetime, true},
      {"after the lifetime", UserActivation::lifetime + 1ms, false},
      // A clock read before the press cannot be the press's answer.
      {"before the press", -1ms, false},
  };
  for (const auto& c : cases) {
    UserActivation activation;
    activation.press(pressed);
    EXPECT_EQ(activation.consume(pressed + c.later), c.granted) << c.name;
    EXPECT_FALSE(activation.consume(pressed + c.later)) << c.name << ": a press was used twice";
  }
}

TEST(UserActivation, NothingIsGrantedWithoutAPressAndANewPressGrantsAgain) {
  UserActivation activation;
  const Clock::time_point start{1h};
  EXPECT_FALSE(activation.consume(start));
  activation.press(start);
  // A later press replaces the earlier one and is counted from its own time.
  activation.press(start + 4s);
  EXPECT_TRUE(activation.consume(start + 8s));
  EXPECT_FALSE(activation.consume(start + 8s));
  activation.press(start + 9s);
  EXPECT_TRUE(activation.consume(start + 9s));
}

TEST(UserActivation, AForgottenPressGrantsNothing) {
  UserActivation activation;
  const Clock::time_point start{1h};
  activation.press(start);
  activation.forget();
  EXPECT_FALSE(activation.consume(start));
}

}  // namespace
}  // namespace questry::shell
