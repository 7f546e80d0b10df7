#pragma once
#include <cstddef>
#include <functional>

#include "base/result.hpp"

namespace questry::os {

// The generated context is large straight-line code: it gets a stack of its own.
inline constexpr std::size_t context_thread_stack_bytes = 8 * 1024 * 1024;

// Runs `work` on a new thread named `name` with a stack of `stack_bytes` and waits for it.
// Fails with the system's text when the thread cannot be started.
Result<void> run_on_own_stack(const char* name, std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace questry::os
