// The Windows program's entry point: a GUI program, so no console and no command line of ours.
#include <windows.h>

#include "main.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return questry::program_main(); }
