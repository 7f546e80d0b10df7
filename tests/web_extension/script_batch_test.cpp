// The web process's runner of the host's script batches, on a bare script engine.
#include "shell/gtk/web_extension/script_batch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace questry::shell::gtk {
namespace {

// The page's side of the bridge, as far as the batches reach it: callback 0 throws.
constexpr const char* page_setup = R"(
  var log = [];
  var __BRIDGE_INTERNALS__ = {
    runCallback(id, value) {
      if (id === 0) throw new Error('no');
      log.push(id + '=' + JSON.stringify(value));
    },
  };)";

// What the scripts left in `log`, read back after the batch.
std::string run_and_read_log(const std::vector<const char*>& scripts) {
  JSCContext* context = jsc_context_new();
  g_object_unref(jsc_context_evaluate(context, page_setup, -1));
  run_script_batch(context, scripts);
  EXPECT_EQ(jsc_context_get_exception(context), nullptr);
  JSCValue* log = jsc_context_evaluate(context, "log.join(' ')", -1);
  gchar* text = jsc_value_to_string(log);
  std::string result(text);
  g_free(text);
  g_object_unref(log);
  g_object_unref(context);
  return result;
}

TEST(ScriptBatch, EveryScriptRunsInOrderWhateverAnotherDoes) {
  struct Case {
    const char* name;
    std::vector<const char*> scripts;
    std::string log;
  };
  const std::vector<Case> cases{
      {"one alone", {"log.push('a')"}, "a"},
      {"several", {"log.push('a')", "log.push('b');", "(function () { log.push('c'); })()"}, "a b c"},
      {"one throws", {"log.push('a')", "log.push('b'); throw new Error('no')", "log.push('c')"}, "a b c"},
      {"the last throws", {"log.push('a')", "null.x"}, "a"},
      {"one ends in a line comment", {"log.push('a') // done", "log.push('b')"}, "a b"},
      {"one does not parse", {"log.push('a')", "log.push(", "log.push('c')"}, "a c"},
      {"one would close the guard", {"log.push('a')", "} log.push('x'); {", "log.push('c')"}, "a c"},
      {"none", {}, ""},
      {"a callback with a JSON value", {R"(__BRIDGE_INTERNALS__.runCallback(1, {"a":[1,"x"]}))"}, R"(1={"a":[1,"x"]})"},
      {"a callback with a value that is not JSON", {"__BRIDGE_INTERNALS__.runCallback(2, { end: true, index: 3 })"},
       R"(2={"end":true,"index":3})"},
      {"callbacks between scripts",
       {"log.push('a')", "__BRIDGE_INTERNALS__.runCallback(1, 1)", "log.push('b')", "log.push('c')",
        "__BRIDGE_INTERNALS__.runCallback(2, 2)"},
       "a 1=1 b c 2=2"},
      {"a callback that throws", {"__BRIDGE_INTERNALS__.runCallback(0, 1)", "__BRIDGE_INTERNALS__.runCallback(1, 1)"},
       "1=1"},
      {"a lone callback that throws", {"__BRIDGE_INTERNALS__.runCallback(0, 1)"}, ""},
      {"more than a call in the form of one", {"__BRIDGE_INTERNALS__.runCallback(1, 1); log.push('b')"}, "1=1 b"},
      // As JSON.parse reads it, like the answers too large for a literal: a key of its own.
      {"a JSON value naming __proto__", {R"(__BRIDGE_INTERNALS__.runCallback(1, {"__proto__":1}))"},
       R"(1={"__proto__":1})"},
  };
  for (const Case& c : cases) EXPECT_EQ(run_and_read_log(c.scripts), c.log) << c.name;
}

TEST(ScriptBatch, AScriptsOwnGlobalsStayGlobal) {
  EXPECT_EQ(run_and_read_log({"var shared = 'kept'", "log.push(shared)"}), "kept");
}

}  // namespace
}  // namespace questry::shell::gtk
