/*
 * Answers what each menu kind is called and can do from one constant table, which the argument
 * reader also searches by name.
 */
#include "plugins/menu/menu_kind.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace questry::plugins::menu {
namespace {

struct KindRow {
  MenuKind kind;
  std::string_view name;
  std::initializer_list<MenuTrait> traits;
};

using enum MenuTrait;
// Rows must stand in the order of the MenuKind enumerators, because row() uses the enumerator's
// value as the index: Submenu is 3 and takes the fourth row. A new kind needs its row at the
// matching place.
const std::array<KindRow, 6> kinds{{
    {MenuKind::Menu, "Menu", {Children}},
    {MenuKind::MenuItem, "MenuItem", {Text, Enabled, Accelerator}},
    {MenuKind::Predefined, "Predefined", {Text}},
    {MenuKind::Submenu, "Submenu", {Children, Text, Enabled}},
    {MenuKind::Check, "Check", {Text, Enabled, Checked, Accelerator}},
    {MenuKind::Icon, "Icon", {Text, Enabled, Accelerator, MenuTrait::Icon}},
}};

const KindRow& row(MenuKind kind) { return kinds[static_cast<std::size_t>(kind)]; }

}  // namespace

bool supports(MenuKind kind, MenuTrait trait) {
  for (const MenuTrait held : row(kind).traits) {
    if (held == trait) return true;
  }
  return false;
}

std::string_view kind_name(MenuKind kind) { return row(kind).name; }

// The match is exact and case-sensitive, and kind stays untouched when this throws.
void from_json(const nlohmann::json& json, MenuKind& kind) {
  const std::string name = json.get<std::string>();
  for (const auto& candidate : kinds) {
    if (candidate.name == name) {
      kind = candidate.kind;
      return;
    }
  }
  throw std::invalid_argument("unknown variant `" + name +
                              "`, expected one of `Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`");
}

}  // namespace questry::plugins::menu
