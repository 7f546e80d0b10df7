#include "shell/body_budget.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

class BodyBudgetTest : public ::testing::Test {
 protected:
  void enter(const std::string& webview, const std::string& name) {
    budget.enter(webview, [this, name](BodyBudget::Place place) {
      started.push_back(name);
      held.push_back(std::move(place));
    });
  }

  BodyBudget budget{2, 3};
  std::vector<std::string> started;
  std::vector<BodyBudget::Place> held;
};

// Each web view has two places and all have three; a body waits only for the bound it meets,
// and the line moves in order as places come back.
TEST_F(BodyBudgetTest, AdmitsWithinBothBoundsAndTheRestInOrder) {
  enter("a", "a1");
  enter("a", "a2");
  enter("a", "a3");  // past a's own bound
  enter("b", "b1");  // not held up by a's line
  enter("c", "c1");  // past the bound of all
  enter("b", "b2");
  EXPECT_EQ(started, (std::vector<std::string>{"a1", "a2", "b1"}));
  EXPECT_EQ(budget.waiting(), 3u);

  held[0].reset();
  EXPECT_EQ(started.back(), "a3");
  held[1].reset();
  EXPECT_EQ(started.back(), "c1");
  held[2].reset();
  EXPECT_EQ(started.back(), "b2");
  EXPECT_EQ(budget.waiting(), 0u);

  held.clear();
  EXPECT_EQ(budget.taken(), 0u);
}

// A copy of a place keeps it: it comes back with the last one.
TEST_F(BodyBudgetTest, APlaceComesBackWithItsLastCopy) {
  enter("a", "a1");
  enter("a", "a2");
  enter("a", "a3");
  BodyBudget::Place copy = held[0];
  held[0].reset();
  EXPECT_EQ(started.size(), 2u);
  copy.reset();
  EXPECT_EQ(started.back(), "a3");
}

// Bodies that are read and done inside their start give their place back at once; a long line
// of them runs through in a loop, not a call deep per body.
TEST(BodyBudget, BodiesDoneAtOnceLetALongLineThrough) {
  BodyBudget budget{1, 1};
  BodyBudget::Place first;
  budget.enter("a", [&first](BodyBudget::Place place) { first = std::move(place); });
  int done = 0;
  for (int i = 0; i < 200000; ++i) budget.enter("a", [&done](BodyBudget::Place) { ++done; });
  EXPECT_EQ(done, 0);
  first.reset();
  EXPECT_EQ(done, 200000);
  EXPECT_EQ(budget.taken(), 0u);
}

}  // namespace
}  // namespace questry::shell
