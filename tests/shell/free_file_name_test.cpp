#include "shell/free_file_name.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace questry::shell {
namespace {

constexpr std::size_t limit = 255;

TEST(FreeFileName, NumbersBeforeTheExtension) {
  struct Case {
    std::string name;
    unsigned number;
    std::string numbered;
  };
  const Case cases[] = {
      {"report.csv", 0, "report.csv"},
      {"report.csv", 1, "report (1).csv"},
      {"report.csv", 12, "report (12).csv"},
      {"run (final).tar.gz", 2, "run (final) (2).tar.gz"},
      {"notes.v2.txt", 1, "notes.v2 (1).txt"},
      {"README", 3, "README (3)"},
      // A leading dot starts no extension; a plain ".tar" is the extension itself.
      {".profile", 1, ".profile (1)"},
      {"backup.tar", 1, "backup (1).tar"},
      {".tar.gz", 1, ".tar (1).gz"},
  };
  for (const auto& [name, number, numbered] : cases) {
    EXPECT_EQ(numbered_file_name(name, number, limit), numbered) << name << " " << number;
  }
}

TEST(FreeFileName, KeepsTheNameAndItsPartialNameWithinTheLimit) {
  const std::size_t room = limit - partial_file_suffix.size();
  // The stem gives way, the number and extension stay.
  const std::string numbered = numbered_file_name(std::string(260, 'a') + ".csv", 7, limit);
  EXPECT_EQ(numbered, std::string(room - 8, 'a') + " (7).csv");
  // Cut between characters: 2-byte characters, where the cut would split one.
  std::string wide;
  while (wide.size() < 300) wide += "é";
  const std::string cut = numbered_file_name(wide + ".txt", 1, limit);
  EXPECT_LE(cut.size(), room);
  EXPECT_EQ(cut.size() % 2, std::string(" (1).txt").size() % 2);
  EXPECT_TRUE(cut.ends_with("é (1).txt"));
  // An extension that leaves no room for a stem is treated as part of the name.
  const std::string dotted = "a." + std::string(252, 'x');
  EXPECT_EQ(numbered_file_name(dotted, 1, limit), dotted.substr(0, room - 4) + " (1)");
}

TEST(FreeFileName, TakesTheFirstNameNotTaken) {
  struct Case {
    std::set<std::string> taken;
    unsigned first;
    std::string name;
    unsigned number;
  };
  const Case cases[] = {
      {{}, 0, "report.csv", 0},
      {{"report.csv"}, 0, "report (1).csv", 1},
      {{"report.csv", "report (1).csv", "report (3).csv"}, 0, "report (2).csv", 2},
      // Names of other files never count: "report.csv (1)" is not "report (1).csv".
      {{"report.csv", "report.csv (1)", "report(1).csv"}, 0, "report (1).csv", 1},
      // From a number already held, never back to a lower one.
      {{"report (4).csv"}, 4, "report (5).csv", 5},
  };
  for (const auto& [taken, first, name, number] : cases) {
    const auto found = free_file_name("report.csv", first, limit, [&](const std::string& candidate) {
      return taken.contains(candidate);
    });
    EXPECT_EQ(found.name, name);
    EXPECT_EQ(found.number, number);
  }
}

}  // namespace
}  // namespace questry::shell
