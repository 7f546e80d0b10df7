#include "script_batch.hpp"

#include <string>

#include "bridge/ipc/callback_call.hpp"

namespace questry::shell::gtk {
namespace {

void run_each(JSCContext* context, std::span<const char* const> scripts) {
  for (const char* script : scripts) {
    g_object_unref(jsc_context_evaluate(context, script, -1));
    jsc_context_clear_exception(context);
  }
}

// As one script, each of its parts guarded: the engine parses and enters the document once
// for all of them.
void run_joined(JSCContext* context, std::span<const char* const> scripts) {
  std::string joined;
  for (const char* script : scripts) joined.append("try {\n").append(script).append("\n} catch {}\n");
  g_object_unref(jsc_context_evaluate(context, joined.data(), static_cast<gssize>(joined.size())));
  // Nothing gets past the guards but a part that does not parse, and then none of them ran.
  const bool ran = !jsc_context_get_exception(context);
  jsc_context_clear_exception(context);
  if (!ran) run_each(context, scripts);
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

// The lone answer whose value is JSON, called without compiling a script for it.
bool called_back(JSCContext* context, const char* script) {
  const auto call = bridge::callback_call_of(script);
  JSCValue* value = call ? json_value(context, call->value_js) : nullptr;
  if (!value) return false;
  JSCValue* internals = jsc_context_get_value(context, "__BRIDGE_INTERNALS__");
  if (jsc_value_is_object(internals)) {
    g_object_unref(jsc_value_object_invoke_method(internals, "runCallback", G_TYPE_UINT, call->id, JSC_TYPE_VALUE,
                                                  value, G_TYPE_NONE));
  }
  jsc_context_clear_exception(context);
  g_object_unref(internals);
  g_object_unref(value);
  return true;
}

}  // namespace

void run_script_batch(JSCContext* context, std::span<const char* const> scripts) {
  // Every answer's script is new to the engine: compiling one costs a lone answer more than
  // the call itself, and a batch of several less when compiled once for all of them.
  if (scripts.size() == 1) {
    if (!called_back(context, scripts.front())) run_each(context, scripts);
  } else if (scripts.size() > 1) {
    run_joined(context, scripts);
  }
}

}  // namespace questry::shell::gtk
