#pragma once
// The menu commands that only read or change menu objects. Answers:
//   new, create_default      [rid, id] of the new object
//   items                    [[rid, id, kind], ...] of the direct children
//   get                      [rid, id, kind] of the first object below with that menu id, or null
//   remove_at                [rid, id, kind] of the removed item
//   text                     the text; is_enabled, is_checked: a boolean
//   append, prepend, insert, remove, set_*   null
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "bridge/invoke.hpp"
#include "plugins/menu/menu_factory.hpp"
#include "plugins/menu/menu_object.hpp"

namespace questry::plugins::menu {

struct CommandContext {
  Caller caller;
  std::atomic<std::uint64_t>& next_id;
};

// The answer, and the object whose change shown menus must reflect (null when none).
struct Outcome {
  bridge::Json answer;
  std::shared_ptr<MenuObject> changed;
};

// Runs under the menu module's lock.
using ModelCommand = Result<Outcome> (*)(const bridge::Invoke& invoke, CommandContext& context);

// The command called `name`, or null when it is none of these.
ModelCommand model_command(std::string_view name);

}  // namespace questry::plugins::menu
