#include "main.hpp"

#include "shell/make_platform.hpp"
#include "startup.hpp"
#ifdef QUESTRY_E2E_COMMANDS
#include "e2e_commands.hpp"
#endif

int questry::program_main() {
  const auto platform = shell::make_platform();
#ifdef QUESTRY_E2E_COMMANDS
  return run_program(*platform, e2e::context_with_commands, {e2e::make_commands_plugin()});
#else
  return run_program(*platform);
#endif
}
