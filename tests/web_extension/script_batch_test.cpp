// The web process's runner of the host's script batches, on a bare script engine.
#include "shell/gtk/web_extension/script_batch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace questry::shell::gtk {
namespace {

// What the scripts left in `log`, read back after the batch.
std::string run_and_read_log(const std::vector<const char*>& scripts) {
  JSCContext* context = jsc_context_new();
  g_object_unref(jsc_context_evaluate(context, "var log = [];", -1));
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
  };
  for (const Case& c : cases) EXPECT_EQ(run_and_read_log(c.scripts), c.log) << c.name;
}

TEST(ScriptBatch, AScriptsOwnGlobalsStayGlobal) {
  EXPECT_EQ(run_and_read_log({"var shared = 'kept'", "log.push(shared)"}), "kept");
}

}  // namespace
}  // namespace questry::shell::gtk
