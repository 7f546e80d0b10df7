#include "plugins/menu/menu_commands.hpp"

#include <algorithm>
#include <map>

#include "bridge/ipc/text_template.hpp"
#include "plugins/menu/menu_errors.hpp"

namespace questry::plugins::menu {
namespace {

// File, Edit, View and Window menus of predefined items.
const bridge::Json& default_menu_options() {
  static const bridge::Json options = bridge::Json::parse(R"({"items": [
    {"text": "File", "items": [{"item": "CloseWindow"}, {"item": "Separator"}, {"item": "Quit"}]},
    {"text": "Edit", "items": [{"item": "Undo"}, {"item": "Redo"}, {"item": "Separator"}, {"item": "Cut"},
                              {"item": "Copy"}, {"item": "Paste"}, {"item": "Separator"}, {"item": "SelectAll"}]},
    {"text": "View", "items": [{"item": "Fullscreen"}]},
    {"text": "Window", "items": [{"item": "Minimize"}, {"item": "Maximize"}, {"item": "Separator"},
                                {"item": "CloseWindow"}]}
  ]})");
  return options;
}

bridge::Json summary(const MenuObject& object) {
  return bridge::Json::array({object.rid, object.id, kind_name(object.kind)});
}

Result<Outcome> answer(bridge::Json value, std::shared_ptr<MenuObject> changed = nullptr) {
  return Outcome{std::move(value), std::move(changed)};
}

// The object named by "rid" and "kind", when its kind has `trait`.
Result<std::shared_ptr<MenuObject>> target(const bridge::Invoke& invoke, const CommandContext& context,
                                           MenuTrait trait) {
  const auto rid = invoke.arg<ResourceId>("rid");
  if (!rid) return std::unexpected(rid.error());
  const auto kind = invoke.arg<MenuKind>("kind");
  if (!kind) return std::unexpected(kind.error());
  auto object = find_menu_object(context.caller, *rid, *kind);
  if (object && !supports(*kind, trait)) return fail(std::string(unexpected_kind));
  return object;
}

Result<Outcome> create_object(const bridge::Invoke& invoke, CommandContext& context) {
  const auto kind = invoke.arg<MenuKind>("kind");
  if (!kind) return std::unexpected(kind.error());
  const auto options = invoke.arg<std::optional<NewOptions>>("options");
  if (!options) return std::unexpected(options.error());
  const auto handler_text = invoke.arg<std::optional<std::string>>("handler");
  if (!handler_text) return std::unexpected(handler_text.error());
  std::optional<bridge::Channel> handler;
  if (*handler_text) {
    auto channel = invoke.channel_arg("handler");
    if (!channel) return std::unexpected(channel.error());
    handler = std::move(*channel);
  }
  MenuFactory factory(context.caller, context.next_id, std::move(handler));
  auto object = factory.create(*kind, options->value_or(NewOptions{}).options);
  if (!object) return std::unexpected(object.error());
  factory.commit();
  return answer(bridge::Json::array({(*object)->rid, (*object)->id}));
}

Result<Outcome> create_default(const bridge::Invoke&, CommandContext& context) {
  MenuFactory factory(context.caller, context.next_id, std::nullopt);
  auto menu = factory.create(MenuKind::Menu, default_menu_options().get<ItemOptions>());
  if (!menu) return std::unexpected(menu.error());
  factory.commit();
  return answer(bridge::Json::array({(*menu)->rid, (*menu)->id}));
}

// Adds "items" at `position` (clamped to the end for append).
Result<Outcome> add_items(const bridge::Invoke& invoke, CommandContext& context, std::optional<std::size_t> position) {
  auto parent = target(invoke, context, MenuTrait::Children);
  if (!parent) return std::unexpected(parent.error());
  const auto list = invoke.arg<ItemList>("items");
  if (!list) return std::unexpected(list.error());
  auto& children = (*parent)->children;
  const std::size_t at = position.value_or(children.size());
  if (at > children.size()) {
    return fail(menu_error(bridge::fill(position_out_of_range, {std::to_string(at), std::to_string(children.size())})));
  }
  MenuFactory factory(context.caller, context.next_id, std::nullopt);
  std::vector<std::shared_ptr<MenuObject>> added;
  for (const auto& options : list->items) {
    auto child = factory.child_of(**parent, options);
    if (!child) return std::unexpected(child.error());
    added.push_back(std::move(*child));
  }
  factory.commit();
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  return answer(nullptr, *parent);
}

Result<Outcome> append(const bridge::Invoke& invoke, CommandContext& context) {
  return add_items(invoke, context, std::nullopt);
}
Result<Outcome> prepend(const bridge::Invoke& invoke, CommandContext& context) { return add_items(invoke, context, 0); }

Result<Outcome> insert(const bridge::Invoke& invoke, CommandContext& context) {
  const auto position = invoke.arg<std::uint32_t>("position");
  if (!position) return std::unexpected(position.error());
  return add_items(invoke, context, *position);
}

Result<Outcome> remove(const bridge::Invoke& invoke, CommandContext& context) {
  auto parent = target(invoke, context, MenuTrait::Children);
  if (!parent) return std::unexpected(parent.error());
  const auto reference = invoke.arg<ItemReference>("item");
  if (!reference) return std::unexpected(reference.error());
  const auto item = find_menu_object(context.caller, reference->rid, reference->kind);
  if (!item) return std::unexpected(item.error());
  auto& children = (*parent)->children;
  const auto found = std::ranges::find(children, *item);
  if (found == children.end()) return fail(menu_error(not_a_child));
  children.erase(found);
  return answer(nullptr, *parent);
}

Result<Outcome> remove_at(const bridge::Invoke& invoke, CommandContext& context) {
  auto parent = target(invoke, context, MenuTrait::Children);
  if (!parent) return std::unexpected(parent.error());
  const auto position = invoke.arg<std::uint32_t>("position");
  if (!position) return std::unexpected(position.error());
  auto& children = (*parent)->children;
  if (*position >= children.size()) {
    return fail(
        menu_error(bridge::fill(position_out_of_range, {std::to_string(*position), std::to_string(children.size())})));
  }
  const auto removed = children[*position];
  children.erase(children.begin() + *position);
  return answer(summary(*removed), *parent);
}

Result<Outcome> items(const bridge::Invoke& invoke, CommandContext& context) {
  const auto parent = target(invoke, context, MenuTrait::Children);
  if (!parent) return std::unexpected(parent.error());
  bridge::Json list = bridge::Json::array();
  for (const auto& child : (*parent)->children) list.push_back(summary(*child));
  return answer(std::move(list));
}

Result<Outcome> get(const bridge::Invoke& invoke, CommandContext& context) {
  const auto parent = target(invoke, context, MenuTrait::Children);
  if (!parent) return std::unexpected(parent.error());
  const auto id = invoke.arg<std::string>("id");
  if (!id) return std::unexpected(id.error());
  const auto found = (*parent)->find_below(*id);
  return answer(found ? summary(*found) : bridge::Json(nullptr));
}

// A getter of one field of objects with `trait`.
template <MenuTrait trait, auto field>
Result<Outcome> read_field(const bridge::Invoke& invoke, CommandContext& context) {
  const auto object = target(invoke, context, trait);
  if (!object) return std::unexpected(object.error());
  return answer(bridge::Json((**object).*field));
}

// A setter of one field from the argument `key`, read as `Value`.
template <MenuTrait trait, auto field, class Value, const char* key>
Result<Outcome> write_field(const bridge::Invoke& invoke, CommandContext& context) {
  const auto object = target(invoke, context, trait);
  if (!object) return std::unexpected(object.error());
  const auto value = invoke.arg<Value>(key);
  if (!value) return std::unexpected(value.error());
  (**object).*field = *value;
  return answer(nullptr, *object);
}

Result<Outcome> set_accelerator(const bridge::Invoke& invoke, CommandContext& context) {
  const auto object = target(invoke, context, MenuTrait::Accelerator);
  if (!object) return std::unexpected(object.error());
  const auto accelerator = invoke.arg<std::optional<AcceleratorArgument>>("accelerator");
  if (!accelerator) return std::unexpected(accelerator.error());
  (*object)->accelerator.reset();
  if (*accelerator) (*object)->accelerator = (*accelerator)->value;
  return answer(nullptr, *object);
}

Result<Outcome> set_icon(const bridge::Invoke& invoke, CommandContext& context) {
  const auto object = target(invoke, context, MenuTrait::Icon);
  if (!object) return std::unexpected(object.error());
  const auto icon = invoke.arg<std::optional<IconArgument>>("icon");
  if (!icon) return std::unexpected(icon.error());
  (*object)->icon.reset();
  if (*icon) {
    auto pixels = icon_of(context.caller, **icon);
    if (!pixels) return std::unexpected(pixels.error());
    (*object)->icon = std::move(*pixels);
  }
  return answer(nullptr, *object);
}

constexpr char text_key[] = "text";
constexpr char enabled_key[] = "enabled";
constexpr char checked_key[] = "checked";

}  // namespace

ModelCommand model_command(std::string_view name) {
  using enum MenuTrait;
  static const std::map<std::string_view, ModelCommand, std::less<>> commands{
      {"new", create_object},
      {"create_default", create_default},
      {"append", append},
      {"prepend", prepend},
      {"insert", insert},
      {"remove", remove},
      {"remove_at", remove_at},
      {"items", items},
      {"get", get},
      {"text", read_field<Text, &MenuObject::text>},
      {"set_text", write_field<Text, &MenuObject::text, std::string, text_key>},
      {"is_enabled", read_field<Enabled, &MenuObject::enabled>},
      {"set_enabled", write_field<Enabled, &MenuObject::enabled, bool, enabled_key>},
      {"is_checked", read_field<Checked, &MenuObject::checked>},
      {"set_checked", write_field<Checked, &MenuObject::checked, bool, checked_key>},
      {"set_accelerator", set_accelerator},
      {"set_icon", set_icon},
  };
  const auto found = commands.find(name);
  return found == commands.end() ? nullptr : found->second;
}

}  // namespace questry::plugins::menu
