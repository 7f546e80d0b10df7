#pragma once
// A batch of the host's scripts for one document, run in order.
#include <jsc/jsc.h>

#include <span>

namespace questry::shell::gtk {

// Runs each script on its own terms: one that throws, or does not even parse, stops none of
// the others. Leaves no exception behind in `context`.
void run_script_batch(JSCContext* context, std::span<const char* const> scripts);

}  // namespace questry::shell::gtk
