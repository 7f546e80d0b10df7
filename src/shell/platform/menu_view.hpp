#pragma once
// A native menu as a backend draws it: a snapshot of the host's menu objects, taken anew
// whenever they change, so the backend never shares state with the command side.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace questry::shell {

// What a predefined item does; the backend performs it and reports no activation.
enum class MenuAction { Copy, Cut, Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen, CloseWindow, Quit };

// A key with modifiers. `key` is a lower-case letter, a digit, "F1".."F24" or one of the
// key names of the X keysym table ("Return", "Page_Up", "plus", ...), which backends map.
struct MenuAccelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;
  bool operator==(const MenuAccelerator&) const = default;
};

// RGBA pixels, row by row.
struct MenuIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  bool operator==(const MenuIcon&) const = default;
};

struct MenuEntry {
  enum class Kind { Item, Check, Submenu, Separator };
  Kind kind = Kind::Item;
  std::string id;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<MenuAccelerator> accelerator;
  std::optional<MenuAction> action;
  std::optional<MenuIcon> icon;
  std::vector<MenuEntry> children;  // Submenu only
  bool operator==(const MenuEntry&) const = default;
};

struct MenuView {
  std::vector<MenuEntry> entries;
  bool operator==(const MenuView&) const = default;
};

// Called on the UI thread with the id of the entry the user chose.
using MenuActivation = std::function<void(const std::string& id)>;

}  // namespace questry::shell
