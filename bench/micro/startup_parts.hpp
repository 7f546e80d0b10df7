#pragma once
// The shell as start-up assembles it, on the display-free platform of the unit tests.
#include <memory>
#include <string_view>

#include "shell/shell.hpp"
#include "support/fake_platform.hpp"

namespace questry::bench {

// The context start-up builds. Throws if it does not build.
shell::AppContext built_in_context();

// Constructed around `context` with a fresh invoke key, then built with the core modules, as
// start-up does; not yet running. The program's own plugins are left out: start-up as a whole
// is measured through run_program. Throws if a step fails.
std::unique_ptr<shell::Shell> build_shell(testing::FakePlatform& platform, shell::AppContext context);

// A built shell whose run created the configured windows and their web views.
class RunningShell {
 public:
  RunningShell();

  shell::Shell& shell() { return *shell_; }
  testing::FakePlatform& platform() { return platform_; }
  // The address of the first configured window's web view.
  const shell::WebviewAddress& main_address() const { return main_address_; }
  // The handler the shell gave the main web view for `scheme`.
  const shell::ProtocolHandler& main_protocol(std::string_view scheme) const;

 private:
  testing::FakePlatform platform_;
  std::unique_ptr<shell::Shell> shell_;
  shell::WebviewAddress main_address_;
};

}  // namespace questry::bench
