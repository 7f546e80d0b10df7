/*
 * Builds trees of menu objects from decoded options and enters them in the calling web view's
 * resource table in two steps. create and add_children reach each other through child_of, so
 * nested items are finished before the object that holds them. New objects gather in created_ with
 * rid 0, and their rid means something only after commit.
 */
#include "plugins/menu/menu_factory.hpp"

#include "plugins/image/image.hpp"
#include "plugins/menu/menu_errors.hpp"

namespace questry::plugins::menu {
namespace {

constexpr std::string_view generated_id_prefix = "questry-menu-";

}  // namespace

Result<std::shared_ptr<MenuObject>> find_menu_object(const Caller& caller, ResourceId rid, MenuKind kind) {
  auto object = caller.tables.find_as<MenuObject>(caller.webview_label, caller.window_label, rid);
  if (!object) return fail(invalid_resource_text(rid));
  if (object->kind != kind) return fail(std::string(unexpected_kind));
  return object;
}

Result<shell::MenuIcon> icon_of(const Caller& caller, const IconArgument& argument) {
  if (const auto* pixels = std::get_if<shell::MenuIcon>(&argument.source)) return *pixels;
  const ResourceId rid = std::get<ResourceId>(argument.source);
  const auto image = caller.tables.find_as<Image>(caller.webview_label, caller.window_label, rid);
  if (!image) return fail(invalid_resource_text(rid));
  return shell::MenuIcon{image->width(), image->height(), image->rgba()};
}

MenuFactory::MenuFactory(Caller caller, std::atomic<std::uint64_t>& next_id, std::optional<bridge::Channel> handler)
    : caller_(std::move(caller)), next_id_(next_id), handler_(std::move(handler)) {}

Result<std::shared_ptr<MenuObject>> MenuFactory::create(MenuKind kind, const ItemOptions& options) {
  auto object = std::make_shared<MenuObject>();
  object->kind = kind;
  // value_or evaluates its argument even when an id is given, so each call advances the counter:
  // starting at 1, an object with id "open" followed by one without an id gives the second
  // "questry-menu-2".
  object->id = options.id.value_or(std::string(generated_id_prefix) + std::to_string(next_id_.fetch_add(1)));
  object->handler = handler_;
  if (kind == MenuKind::Predefined) {
    if (!options.item) return fail(menu_error(predefined_needs_item));
    object->predefined = options.item;
    object->text = options.item->text;
  }
  // Runs after the predefined defaults, so a given text replaces one such as "Copy". Here and
  // below, an option the kind does not support is ignored, not refused.
  if (supports(kind, MenuTrait::Text) && options.text) object->text = *options.text;
  if (supports(kind, MenuTrait::Enabled)) object->enabled = options.enabled.value_or(true);
  if (supports(kind, MenuTrait::Checked)) object->checked = options.checked.value_or(false);
  if (supports(kind, MenuTrait::Accelerator) && options.accelerator) object->accelerator = options.accelerator->value;
  if (supports(kind, MenuTrait::Icon) && options.icon) {
    auto pixels = icon_of(caller_, *options.icon);
    if (!pixels) return std::unexpected(pixels.error());
    object->icon = std::move(*pixels);
  }
  if (supports(kind, MenuTrait::Children) && options.items) {
    if (auto added = add_children(*object, *options.items); !added) return std::unexpected(added.error());
  }
  // Reached only on success and after the new children were pushed, so commit adds children before
  // their parent.
  created_.push_back(object);
  return object;
}

Result<std::shared_ptr<MenuObject>> MenuFactory::child_of(const MenuObject& parent, const ItemOptions& options) {
  if (!options.existing) return create(options.child_kind(), options);
  auto child = find_menu_object(caller_, options.existing->rid, options.existing->kind);
  if (!child) return child;
  // A menu bar's root is no item of another menu.
  if ((*child)->kind == MenuKind::Menu) return fail(std::string(unexpected_kind));
  // contains also matches the object itself, so this refuses a submenu put into itself and, when A
  // holds B, A put into B. The recursive walks over children have no cycle check and would not end
  // on such a loop.
  if ((*child)->contains(parent)) return fail(menu_error(contains_itself));
  return child;
}

Result<void> MenuFactory::add_children(MenuObject& parent, const std::vector<ItemOptions>& items) {
  for (const auto& options : items) {
    auto child = child_of(parent, options);
    if (!child) return std::unexpected(child.error());
    parent.children.push_back(std::move(*child));
  }
  return {};
}

void MenuFactory::commit() {
  // Objects reused through options.existing are not in created_ and keep the rid they have.
  // Clearing the list keeps a second commit from adding the same objects again.
  for (auto& object : created_) object->rid = caller_.tables.add_to_webview(caller_.webview_label, object);
  created_.clear();
}

}  // namespace questry::plugins::menu
