#pragma once
// The program itself; each backend's entry point calls it and exits with its status.
namespace questry {

int program_main();

}  // namespace questry
