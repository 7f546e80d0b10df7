// Saves the window state into the folder given as its only argument, alternating between the
// two tables, until it is killed. It says "saved" on stdout once the first save is complete.
#include <cstdio>

#include "plugins/window_state/alternating_tables.hpp"
#include "plugins/window_state/state_file_io.hpp"

int main(int argc, char** argv) {
  using namespace questry::plugins::window_state;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  for (std::size_t round = 0;; ++round) {
    if (const auto saved = write_state_file(folder, alternating_tables[round % 2]); !saved) {
      std::fprintf(stderr, "%s\n", saved.error().message.c_str());
      return 1;
    }
    if (round == 0) {
      std::puts("saved");
      std::fflush(stdout);
    }
  }
}
