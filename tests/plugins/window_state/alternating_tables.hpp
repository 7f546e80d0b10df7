#pragma once
// Two complete state tables of different shape and length, which the save loop writes in
// turn: a file holding anything but exactly one of them was torn by an interrupted save.
#include <array>

#include "plugins/window_state/saved_window_state.hpp"

namespace questry::plugins::window_state {

inline const std::array<StateTable, 2> alternating_tables{
    StateTable{{"main", SavedWindowState{1320, 860, 300, 80, 292, 74, false, true, true, false}}},
    StateTable{
        {"main", SavedWindowState{1920, 1040, -1920, 0, 120, 60, true, true, false, false}},
        {"settings", SavedWindowState{640, 480, 2000000000, -2000000000, 7, 8, false, false, true, true}},
        {"a window whose label is much longer than the others", SavedWindowState{1, 2, 3, 4, 5, 6, false, true, true, false}},
    },
};

}  // namespace questry::plugins::window_state
