#include "shell/win32/win32_menu.hpp"

#include <array>
#include <cctype>
#include <utility>

#include "os/windows/wide_text.hpp"

namespace questry::shell::win32 {
namespace {

// Command ids start above the ones dialogs and the system menu use.
constexpr UINT first_command = 0x1000;

struct NamedKey {
  std::string_view name;
  WORD key;
};

constexpr std::array named_keys{
    NamedKey{"Return", VK_RETURN},   NamedKey{"Tab", VK_TAB},          NamedKey{"space", VK_SPACE},
    NamedKey{"BackSpace", VK_BACK},  NamedKey{"Escape", VK_ESCAPE},    NamedKey{"Delete", VK_DELETE},
    NamedKey{"Insert", VK_INSERT},   NamedKey{"Home", VK_HOME},        NamedKey{"End", VK_END},
    NamedKey{"Page_Up", VK_PRIOR},   NamedKey{"Page_Down", VK_NEXT},   NamedKey{"Left", VK_LEFT},
    NamedKey{"Right", VK_RIGHT},     NamedKey{"Up", VK_UP},            NamedKey{"Down", VK_DOWN},
    NamedKey{"plus", VK_OEM_PLUS},   NamedKey{"equal", VK_OEM_PLUS},   NamedKey{"minus", VK_OEM_MINUS},
    NamedKey{"comma", VK_OEM_COMMA}, NamedKey{"period", VK_OEM_PERIOD}, NamedKey{"slash", VK_OEM_2},
    NamedKey{"semicolon", VK_OEM_1}, NamedKey{"grave", VK_OEM_3},      NamedKey{"bracketleft", VK_OEM_4},
    NamedKey{"backslash", VK_OEM_5}, NamedKey{"bracketright", VK_OEM_6}, NamedKey{"apostrophe", VK_OEM_7},
    NamedKey{"Print", VK_SNAPSHOT},  NamedKey{"Pause", VK_PAUSE},
};

std::wstring key_text(std::string_view key) {
  if (key.size() == 1) return std::wstring(1, static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(key[0]))));
  std::string text(key);
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  return os::windows::to_wide(text);
}

// 32-bit top-down pixels with premultiplied alpha, as menus draw them.
HBITMAP icon_bitmap(const MenuIcon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(icon.width);
  info.bmiHeader.biHeight = -static_cast<LONG>(icon.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    const unsigned alpha = icon.rgba[i + 3];
    out[i] = static_cast<std::uint8_t>(icon.rgba[i + 2] * alpha / 255);
    out[i + 1] = static_cast<std::uint8_t>(icon.rgba[i + 1] * alpha / 255);
    out[i + 2] = static_cast<std::uint8_t>(icon.rgba[i] * alpha / 255);
    out[i + 3] = static_cast<std::uint8_t>(alpha);
  }
  return bitmap;
}

}  // namespace

std::optional<WORD> virtual_key(std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<WORD>('A' + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<WORD>(c);
    if (c >= '0' && c <= '9') return static_cast<WORD>(c);
  }
  if (key.size() >= 2 && key[0] == 'F') {
    int number = 0;
    for (char c : key.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24) return static_cast<WORD>(VK_F1 + number - 1);
    return std::nullopt;
  }
  for (const auto& named : named_keys) {
    if (named.name == key) return named.key;
  }
  return std::nullopt;
}

std::wstring accelerator_text(const MenuAccelerator& accelerator) {
  std::wstring text;
  if (accelerator.control) text += L"Ctrl+";
  if (accelerator.alt) text += L"Alt+";
  if (accelerator.shift) text += L"Shift+";
  if (accelerator.super) text += L"Win+";
  return text + key_text(accelerator.key);
}

Win32Menu::Win32Menu(const MenuView& view, Form form)
    : menu_(form == Form::Bar ? CreateMenu() : CreatePopupMenu()), next_command_(first_command) {
  append(menu_, view.entries);
  if (!accelerator_entries_.empty()) {
    accelerators_ = CreateAcceleratorTableW(accelerator_entries_.data(), static_cast<int>(accelerator_entries_.size()));
  }
}

Win32Menu::~Win32Menu() {
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  // Destroying a menu destroys its submenus.
  if (menu_) DestroyMenu(menu_);
  for (HBITMAP bitmap : bitmaps_) DeleteObject(bitmap);
}

std::optional<MenuChoice> Win32Menu::choice(UINT command) const {
  const auto found = choices_.find(command);
  if (found == choices_.end()) return std::nullopt;
  return found->second;
}

UINT Win32Menu::command_for(const MenuEntry& entry) {
  const UINT command = next_command_++;
  if (entry.action) {
    choices_.emplace(command, *entry.action);
  } else {
    choices_.emplace(command, entry.id);
  }
  // The Windows logo key cannot be part of an accelerator.
  if (entry.accelerator && !entry.accelerator->super) {
    if (const auto key = virtual_key(entry.accelerator->key)) {
      BYTE flags = FVIRTKEY;
      if (entry.accelerator->control) flags |= FCONTROL;
      if (entry.accelerator->shift) flags |= FSHIFT;
      if (entry.accelerator->alt) flags |= FALT;
      accelerator_entries_.push_back(ACCEL{flags, *key, static_cast<WORD>(command)});
    }
  }
  return command;
}

void Win32Menu::append(HMENU menu, const std::vector<MenuEntry>& entries) {
  for (const auto& entry : entries) {
    if (entry.kind == MenuEntry::Kind::Separator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring text = os::windows::to_wide(entry.text);
    if (entry.accelerator) text += L"\t" + accelerator_text(*entry.accelerator);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
    item.fType = MFT_STRING;
    item.dwTypeData = text.data();
    item.fState = (entry.enabled ? MFS_ENABLED : MFS_DISABLED) | (entry.checked ? MFS_CHECKED : MFS_UNCHECKED);
    if (entry.kind == MenuEntry::Kind::Submenu) {
      HMENU submenu = CreatePopupMenu();
      append(submenu, entry.children);
      item.fMask |= MIIM_SUBMENU;
      item.hSubMenu = submenu;
    } else {
      item.fMask |= MIIM_ID;
      item.wID = command_for(entry);
    }
    if (entry.icon) {
      if (HBITMAP bitmap = icon_bitmap(*entry.icon)) {
        bitmaps_.push_back(bitmap);
        item.fMask |= MIIM_BITMAP;
        item.hbmpItem = bitmap;
      }
    }
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &item);
  }
}

}  // namespace questry::shell::win32
