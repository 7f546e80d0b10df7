#include "shell/win32/win32_menu.hpp"

#include <gtest/gtest.h>

#include <string>

namespace questry::shell::win32 {
namespace {

std::wstring item_text(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
  return text;
}

MenuEntry item(std::string id, std::string text) {
  MenuEntry entry;
  entry.id = std::move(id);
  entry.text = std::move(text);
  return entry;
}

TEST(Win32Menu, DrawsEntriesAndMapsTheirCommandsBack) {
  MenuEntry open = item("open", "Open");
  open.accelerator = MenuAccelerator{.control = true, .key = "o"};
  MenuEntry save = item("save", "Save As");
  save.accelerator = MenuAccelerator{.control = true, .shift = true, .key = "s"};
  save.enabled = false;
  MenuEntry wrap = item("wrap", "Wrap");
  wrap.kind = MenuEntry::Kind::Check;
  wrap.checked = true;
  MenuEntry separator;
  separator.kind = MenuEntry::Kind::Separator;
  MenuEntry quit = item("quit", "Quit");
  quit.action = MenuAction::Quit;
  MenuEntry file = item("file", "File");
  file.kind = MenuEntry::Kind::Submenu;
  file.children = {open, save, wrap, separator, quit};
  const Win32Menu menu(MenuView{{file, item("help", "Help")}}, Win32Menu::Form::Bar);

  HMENU bar = menu.handle();
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(item_text(bar, 0), L"File");
  EXPECT_EQ(item_text(bar, 1), L"Help");
  HMENU submenu = GetSubMenu(bar, 0);
  ASSERT_NE(submenu, nullptr);
  ASSERT_EQ(GetMenuItemCount(submenu), 5);
  EXPECT_EQ(item_text(submenu, 0), L"Open\tCtrl+O");
  EXPECT_EQ(item_text(submenu, 1), L"Save As\tCtrl+Shift+S");
  EXPECT_TRUE(GetMenuState(submenu, 1, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(submenu, 2, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(submenu, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(submenu, 3, MF_BYPOSITION) & MF_SEPARATOR);

  EXPECT_EQ(menu.choice(GetMenuItemID(submenu, 0)), MenuChoice(std::string("open")));
  EXPECT_EQ(menu.choice(GetMenuItemID(submenu, 4)), MenuChoice(MenuAction::Quit));
  EXPECT_EQ(menu.choice(GetMenuItemID(bar, 1)), MenuChoice(std::string("help")));
  EXPECT_EQ(menu.choice(0xFFFF), std::nullopt);

  // The two accelerators, on the commands of their items.
  ASSERT_NE(menu.accelerators(), nullptr);
  ACCEL table[4];
  ASSERT_EQ(CopyAcceleratorTableW(menu.accelerators(), table, 4), 2);
  EXPECT_EQ(table[0].key, 'O');
  EXPECT_EQ(table[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(table[0].cmd, GetMenuItemID(submenu, 0));
  EXPECT_EQ(table[1].key, 'S');
  EXPECT_EQ(table[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
}

TEST(Win32Menu, AMenuWithoutAcceleratorsHasNoTable) {
  const Win32Menu menu(MenuView{{item("a", "A")}}, Win32Menu::Form::Popup);
  EXPECT_EQ(menu.accelerators(), nullptr);
  EXPECT_EQ(GetMenuItemCount(menu.handle()), 1);
}

TEST(Win32Menu, KeyNamesBecomeVirtualKeys) {
  const std::pair<const char*, std::optional<WORD>> cases[] = {
      {"a", 'A'},          {"Z", 'Z'},          {"7", '7'},           {"F1", VK_F1},    {"F24", VK_F24},
      {"F25", std::nullopt}, {"Fx", std::nullopt}, {"Return", VK_RETURN}, {"Page_Up", VK_PRIOR},
      {"plus", VK_OEM_PLUS}, {"comma", VK_OEM_COMMA}, {"nosuchkey", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(virtual_key(name), key) << name;
  EXPECT_EQ(accelerator_text(MenuAccelerator{.control = true, .alt = true, .key = "Page_Down"}), L"Ctrl+Alt+Page Down");
}

}  // namespace
}  // namespace questry::shell::win32
