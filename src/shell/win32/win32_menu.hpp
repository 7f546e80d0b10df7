#pragma once
// A menu snapshot drawn as a Win32 menu: each entry gets a command id, its accelerator goes
// into the window's accelerator table, and a chosen command maps back to the entry.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/platform/menu_view.hpp"

namespace questry::shell::win32 {

// The virtual-key code for an accelerator's key name, if Windows has that key.
std::optional<WORD> virtual_key(std::string_view key);
// How the item shows its accelerator after a tab: "Ctrl+Shift+S".
std::wstring accelerator_text(const MenuAccelerator& accelerator);

// What choosing a command means: the entry's id, reported to the page, or a predefined action.
using MenuChoice = std::variant<std::string, MenuAction>;

class Win32Menu {
 public:
  enum class Form { Bar, Popup };
  Win32Menu(const MenuView& view, Form form);
  ~Win32Menu();
  Win32Menu(const Win32Menu&) = delete;
  Win32Menu& operator=(const Win32Menu&) = delete;

  HMENU handle() const { return menu_; }
  // Null when no entry has an accelerator Windows can type.
  HACCEL accelerators() const { return accelerators_; }
  std::optional<MenuChoice> choice(UINT command) const;

 private:
  void append(HMENU menu, const std::vector<MenuEntry>& entries);
  UINT command_for(const MenuEntry& entry);

  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  std::vector<ACCEL> accelerator_entries_;
  std::vector<HBITMAP> bitmaps_;
  std::map<UINT, MenuChoice> choices_;
  UINT next_command_;
};

}  // namespace questry::shell::win32
