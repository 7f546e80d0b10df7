#include "bridge/events/event_scripts.hpp"

#include <gtest/gtest.h>

namespace questry::bridge {
namespace {

// The host emits names of its own, which the name rule never saw.
TEST(EventScriptsTest, EmitScriptKeepsAnyNameInsideItsString) {
  EXPECT_EQ(emit_script(R"(it's \' done\)", R"({"a":[1,"'"]})", {3, 1}),
            "(function () {\n"
            "  const deliver = window.__internal_unstable_listeners_function_id__;\n"
            R"(  if (deliver) deliver({ event: 'it\'s \\\' done\\', payload: {"a":[1,"'"]} }, [3,1]);)"
            "\n})();\n");
}

}  // namespace
}  // namespace questry::bridge
