#include "script_batch.hpp"

#include <string>
#include <vector>

#include "bridge/ipc/callback_call.hpp"

namespace questry::shell::gtk {
namespace {

// Scripts run as one, each of its parts guarded: the engine parses and enters the document
// once for all of them.
void run_joined(JSCContext* context, std::vector<const char*>& scripts) {
  if (scripts.size() > 1) {
    std::string joined;
    for (const char* script : scripts) joined.append("try {\n").append(script).append("\n} catch {}\n");
    g_object_unref(jsc_context_evaluate(context, joined.data(), static_cast<gssize>(joined.size())));
    // Nothing gets past the guards but a part that does not parse, and then none of them ran.
    const bool ran = !jsc_context_get_exception(context);
    jsc_context_clear_exception(context);
    if (ran) scripts.clear();
  }
  for (const char* script : scripts) {
    g_object_unref(jsc_context_evaluate(context, script, -1));
    jsc_context_clear_exception(context);
  }
  scripts.clear();
}

// The value of a callback call, when its text is JSON: the same value the script would make.
JSCValue* json_value(JSCContext* context, std::string_view value_js) {
  const std::string text(value_js);
  JSCValue* value = jsc_value_new_from_json(context, text.c_str());
  if (jsc_context_get_exception(context)) {
    jsc_context_clear_exception(context);
    g_clear_object(&value);
  }
  return value;
}

void call_back(JSCContext* context, std::uint32_t id, JSCValue* value) {
  JSCValue* internals = jsc_context_get_value(context, "__BRIDGE_INTERNALS__");
  if (jsc_value_is_object(internals)) {
    g_object_unref(jsc_value_object_invoke_method(internals, "runCallback", G_TYPE_UINT, id, JSC_TYPE_VALUE, value,
                                                  G_TYPE_NONE));
  }
  jsc_context_clear_exception(context);
  g_object_unref(internals);
}

}  // namespace

void run_script_batch(JSCContext* context, std::span<const char* const> scripts) {
  // A callback called with a JSON value is called directly, which spares the engine compiling
  // a script for each answer; the scripts between such calls keep their places.
  std::vector<const char*> waiting;
  for (const char* script : scripts) {
    const auto call = bridge::callback_call_of(script);
    JSCValue* value = call ? json_value(context, call->value_js) : nullptr;
    if (!value) {
      waiting.push_back(script);
      continue;
    }
    run_joined(context, waiting);
    call_back(context, call->id, value);
    g_object_unref(value);
  }
  run_joined(context, waiting);
}

}  // namespace questry::shell::gtk
