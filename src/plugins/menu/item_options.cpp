#include "plugins/menu/item_options.hpp"

#include <limits>
#include <stdexcept>

#include "bridge/ipc/integer_value.hpp"
#include "plugins/menu/accelerator.hpp"

namespace questry::plugins::menu {
namespace {

using Json = nlohmann::json;

template <class T>
void read_optional(const Json& json, const char* key, std::optional<T>& field) {
  if (const auto found = json.find(key); found != json.end() && !found->is_null()) field = found->get<T>();
}

// Parsed text gives unsigned numbers, values built in the host signed ones; accept both.
bool is_count(const Json& json) {
  return json.is_number_unsigned() || (json.is_number_integer() && json.get<std::int64_t>() >= 0);
}

bool is_reference(const Json& json) {
  return json.is_array() && json.size() == 2 && is_count(json[0]) && json[1].is_string();
}

std::vector<std::uint8_t> pixel_bytes(const Json& json) {
  if (!json.is_array()) throw std::invalid_argument("icon rgba must be an array of byte values 0 to 255");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(json.size());
  for (const Json& element : json) {
    // The plain reader would wrap 256 to 0 without a word.
    if (!is_count(element) || element.get<std::uint64_t>() > std::numeric_limits<std::uint8_t>::max()) {
      throw std::invalid_argument("icon rgba must be an array of byte values 0 to 255");
    }
    bytes.push_back(element.get<std::uint8_t>());
  }
  return bytes;
}

}  // namespace

MenuKind ItemOptions::child_kind() const {
  if (item) return MenuKind::Predefined;
  if (items) return MenuKind::Submenu;
  if (checked) return MenuKind::Check;
  if (icon) return MenuKind::Icon;
  return MenuKind::MenuItem;
}

void from_json(const Json& json, ItemReference& reference) {
  if (!is_reference(json)) throw std::invalid_argument("expected an item as [rid, kind]");
  reference.rid = bridge::read_integer<ResourceId>(json[0]);
  reference.kind = json[1].get<MenuKind>();
}

void from_json(const Json& json, IconArgument& icon) {
  if (is_count(json)) {
    icon.source = bridge::read_integer<ResourceId>(json);
    return;
  }
  if (!json.is_object()) throw std::invalid_argument("expected an icon as an image rid or {rgba, width, height}");
  shell::MenuIcon pixels{bridge::read_integer<std::uint32_t>(json.at("width")),
                         bridge::read_integer<std::uint32_t>(json.at("height")), pixel_bytes(json.at("rgba"))};
  if (pixels.rgba.size() != std::uint64_t{pixels.width} * pixels.height * 4) {
    throw std::invalid_argument("icon rgba holds " + std::to_string(pixels.rgba.size()) + " bytes, but " +
                                std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + " pixels need " +
                                std::to_string(std::uint64_t{pixels.width} * pixels.height * 4));
  }
  icon.source = std::move(pixels);
}

void from_json(const Json& json, AcceleratorArgument& accelerator) {
  auto parsed = parse_accelerator(json.get<std::string>());
  if (!parsed) throw std::invalid_argument(parsed.error().message);
  accelerator.value = std::move(*parsed);
}

void from_json(const Json& json, ItemOptions& options) {
  if (is_reference(json)) {
    options.existing = json.get<ItemReference>();
    return;
  }
  if (!json.is_object()) throw std::invalid_argument("expected menu item options or an item as [rid, kind]");
  read_optional(json, "id", options.id);
  read_optional(json, "text", options.text);
  read_optional(json, "enabled", options.enabled);
  read_optional(json, "checked", options.checked);
  read_optional(json, "accelerator", options.accelerator);
  read_optional(json, "item", options.item);
  read_optional(json, "icon", options.icon);
  read_optional(json, "items", options.items);
}

void from_json(const Json& json, NewOptions& options) {
  if (!json.is_object()) throw std::invalid_argument("expected menu item options");
  options.options = json.get<ItemOptions>();
}

void from_json(const Json& json, ItemList& list) {
  if (json.is_array() && !is_reference(json)) {
    list.items = json.get<std::vector<ItemOptions>>();
  } else {
    list.items = {json.get<ItemOptions>()};
  }
}

}  // namespace questry::plugins::menu
