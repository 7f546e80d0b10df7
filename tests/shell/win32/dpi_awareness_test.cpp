#include "shell/win32/dpi_awareness.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace questry::shell::win32 {
namespace {

using R = DpiCallResult;

// What each of the system's functions answers; absent when the system lacks it.
struct System {
  std::optional<R> context_v2;
  std::optional<R> context_v1;
  std::optional<R> per_monitor;
  std::optional<R> system_aware;
};

DpiCalls calls_of(const System& system, std::string& log) {
  DpiCalls calls;
  if (system.context_v2) {
    calls.set_context = [system, &log](int version) {
      log += "context" + std::to_string(version) + " ";
      return version == 2 ? *system.context_v2 : *system.context_v1;
    };
  }
  if (system.per_monitor) calls.set_per_monitor = [system, &log] { return log += "per-monitor ", *system.per_monitor; };
  if (system.system_aware) calls.set_system_aware = [system, &log] { return log += "system ", *system.system_aware; };
  return calls;
}

TEST(DpiAwareness, TakesTheFirstAwarenessTheSystemOffers) {
  struct Case {
    const char* name;
    System system;
    DpiAwareness expected;
    const char* calls;
  };
  const Case cases[] = {
      {"version 2 granted", {R::Done, R::Done, R::Done, R::Done}, DpiAwareness::PerMonitorV2, "context2 "},
      {"version 2 refused", {R::Failed, R::Done, R::Done, R::Done}, DpiAwareness::PerMonitorV1, "context2 context1 "},
      {"version 1 already set", {R::Failed, R::AccessDenied, R::Done, R::Done}, DpiAwareness::PerMonitorV1,
       "context2 context1 "},
      // The function exists but grants neither: the older calls are not tried.
      {"both versions refused", {R::Failed, R::Failed, R::Done, R::Done}, DpiAwareness::Unaware, "context2 context1 "},
      {"before Windows 10", {std::nullopt, std::nullopt, R::Done, R::Done}, DpiAwareness::PerMonitor, "per-monitor "},
      {"per monitor already set", {std::nullopt, std::nullopt, R::AccessDenied, R::Done}, DpiAwareness::PerMonitor,
       "per-monitor "},
      {"before Windows 8.1", {std::nullopt, std::nullopt, std::nullopt, R::Done}, DpiAwareness::System, "system "},
      {"nothing to call", {}, DpiAwareness::Unaware, ""},
  };
  for (const auto& c : cases) {
    std::string log;
    EXPECT_EQ(make_process_dpi_aware(calls_of(c.system, log)), c.expected) << c.name;
    EXPECT_EQ(log, c.calls) << c.name;
  }
}

TEST(DpiAwareness, TheRunningSystemMakesTheProcessAwareAndAgainWhenAskedTwice) {
  EXPECT_NE(make_process_dpi_aware(), DpiAwareness::Unaware);
  // Asked again, some systems answer "access denied": the process is aware all the same.
  EXPECT_NE(make_process_dpi_aware(), DpiAwareness::Unaware);
}

}  // namespace
}  // namespace questry::shell::win32
