// The GTK program's entry point.
#include "main.hpp"

int main() { return questry::program_main(); }
