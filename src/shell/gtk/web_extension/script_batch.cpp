#include "script_batch.hpp"

#include <string>

namespace questry::shell::gtk {

void run_script_batch(JSCContext* context, std::span<const char* const> scripts) {
  // As one script, each of its parts guarded: the engine parses and enters the document once
  // for the whole batch instead of once per script.
  if (scripts.size() > 1) {
    std::string joined;
    for (const char* script : scripts) joined.append("try {\n").append(script).append("\n} catch {}\n");
    g_object_unref(jsc_context_evaluate(context, joined.data(), static_cast<gssize>(joined.size())));
    // Nothing gets past the guards but a part that does not parse, and then none of them ran.
    if (!jsc_context_get_exception(context)) return;
    jsc_context_clear_exception(context);
  }
  for (const char* script : scripts) {
    g_object_unref(jsc_context_evaluate(context, script, -1));
    jsc_context_clear_exception(context);
  }
}

}  // namespace questry::shell::gtk
