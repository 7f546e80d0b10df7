/*
 * Searches trees of menu objects and turns them into the entries the platform draws. view_of and
 * entry_of call each other once per submenu level and copy the fields, so a later change to an
 * object shows only once a new view is built.
 */
#include "plugins/menu/menu_object.hpp"

namespace questry::plugins::menu {
namespace {

shell::MenuEntry entry_of(const MenuObject& object) {
  shell::MenuEntry entry;
  entry.id = object.id;
  entry.text = object.text;
  entry.enabled = object.enabled;
  entry.accelerator = object.accelerator;
  switch (object.kind) {
    case MenuKind::Submenu:
      entry.kind = shell::MenuEntry::Kind::Submenu;
      entry.children = view_of(object).entries;
      break;
    case MenuKind::Check:
      entry.kind = shell::MenuEntry::Kind::Check;
      entry.checked = object.checked;
      break;
    case MenuKind::Predefined:
      entry.action = object.predefined->action;
      // A missing action marks a separator; other predefined items keep the entry's default kind
      // and carry their action.
      if (!entry.action) entry.kind = shell::MenuEntry::Kind::Separator;
      break;
    case MenuKind::Icon:
      entry.icon = object.icon;
      break;
    case MenuKind::Menu:
    case MenuKind::MenuItem:
      break;
  }
  return entry;
}

}  // namespace

bool MenuObject::contains(const MenuObject& other) const {
  if (this == &other) return true;
  for (const auto& child : children) {
    if (child->contains(other)) return true;
  }
  return false;
}

MenuObject* MenuObject::find_item(const std::string& item_id) {
  for (const auto& child : children) {
    // A submenu is entered but its own id is not matched, so when a submenu and an item inside it
    // share an id, the item is found.
    if (supports(child->kind, MenuTrait::Children)) {
      if (MenuObject* found = child->find_item(item_id)) return found;
    } else if (child->id == item_id) {
      return child.get();
    }
  }
  return nullptr;
}

std::shared_ptr<MenuObject> MenuObject::find_below(const std::string& object_id) const {
  for (const auto& child : children) {
    // Tests an object before its children, and its subtree before the next sibling; with duplicate
    // ids the first in that order wins.
    if (child->id == object_id) return child;
    if (auto found = child->find_below(object_id)) return found;
  }
  return nullptr;
}

shell::MenuView view_of(const MenuObject& menu) {
  shell::MenuView view;
  for (const auto& child : menu.children) view.entries.push_back(entry_of(*child));
  return view;
}

}  // namespace questry::plugins::menu
