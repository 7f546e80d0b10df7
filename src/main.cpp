#include "shell/make_platform.hpp"
#include "startup.hpp"
#ifdef QUESTRY_E2E_COMMANDS
#include "e2e_commands.hpp"
#endif

int main() {
  const auto platform = questry::shell::make_platform();
#ifdef QUESTRY_E2E_COMMANDS
  return questry::run_program(*platform, questry::e2e::context_with_commands, {questry::e2e::make_commands_plugin()});
#else
  return questry::run_program(*platform);
#endif
}
