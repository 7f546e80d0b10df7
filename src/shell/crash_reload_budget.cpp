#include "shell/crash_reload_budget.hpp"

namespace questry::shell {

bool CrashReloadBudget::try_reload(Clock::time_point now) {
  while (!spent_.empty() && now - spent_.front() >= window) spent_.pop_front();
  if (spent_.size() >= reloads) return false;
  spent_.push_back(now);
  return true;
}

}  // namespace questry::shell
