#include "shell/browser_keys.hpp"

#include <algorithm>
#include <array>

namespace questry::shell {
namespace {

struct BrowserKey {
  std::string_view key;
  KeyModifier modifiers;
  BrowserAction action;
};

constexpr KeyModifier none = KeyModifier::None;
constexpr KeyModifier shift = KeyModifier::Shift;
constexpr KeyModifier control = KeyModifier::Control;
constexpr KeyModifier alt = KeyModifier::Alt;

constexpr std::array browser_keys{
    BrowserKey{"F5", none, BrowserAction::Reload},
    BrowserKey{"r", control, BrowserAction::Reload},
    BrowserKey{"Reload", none, BrowserAction::Reload},
    BrowserKey{"F5", control, BrowserAction::HardReload},
    BrowserKey{"F5", shift, BrowserAction::HardReload},
    BrowserKey{"r", control | shift, BrowserAction::HardReload},
    BrowserKey{"Left", alt, BrowserAction::Back},
    BrowserKey{"Back", none, BrowserAction::Back},
    BrowserKey{"Right", alt, BrowserAction::Forward},
    BrowserKey{"Forward", none, BrowserAction::Forward},
    BrowserKey{"f", control, BrowserAction::Find},
    BrowserKey{"F3", none, BrowserAction::FindNext},
    BrowserKey{"F3", shift, BrowserAction::FindPrevious},
    BrowserKey{"p", control, BrowserAction::Print},
    BrowserKey{"z", control, BrowserAction::Undo},
    BrowserKey{"z", control | shift, BrowserAction::Redo},
    BrowserKey{"y", control, BrowserAction::Redo},
    BrowserKey{"F11", none, BrowserAction::ToggleFullscreen},
    BrowserKey{"Escape", none, BrowserAction::LeaveFullscreen},
};

}  // namespace

std::optional<BrowserAction> browser_action(const KeyChord& chord) {
  const auto found = std::ranges::find_if(browser_keys, [&](const BrowserKey& entry) {
    return entry.key == chord.key && entry.modifiers == chord.modifiers;
  });
  if (found == browser_keys.end()) return std::nullopt;
  return found->action;
}

bool acts_before_page(BrowserAction action) { return action == BrowserAction::ToggleFullscreen; }

}  // namespace questry::shell
