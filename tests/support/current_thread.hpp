#pragma once
// What the system says of the calling thread.
#include <cstddef>
#include <string>

namespace questry::testing {

std::size_t current_thread_stack_bytes();
std::string current_thread_name();

}  // namespace questry::testing
