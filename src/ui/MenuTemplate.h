// The menu bar and the accelerator table as data in; the items and key bindings of the window out.
#pragma once

#include <QKeyCombination>

#include <span>

namespace zezi {

// How an item shows a setting: not at all, as a check mark of its own, or as one choice of the
// run of radio items it stands in.
enum class MenuCheck { None, Toggle, Radio };

// One item of a pop-up; command 0 is a separator. The text holds the label, a tab character and
// the shortcut shown at the item's right, as the menu displays it.
struct MenuItemTemplate {
    const char* text;
    int command;
    MenuCheck check = MenuCheck::None;
};

struct MenuPopupTemplate {
    const char* title;
    std::span<const MenuItemTemplate> items;
};

std::span<const MenuPopupTemplate> MainMenuTemplate();

// Keys translated into commands before the focused control sees them. Ctrl+X, Ctrl+C, Ctrl+V and
// Del are not here: they stay the focused edit control's own keys.
struct AcceleratorTemplate {
    QKeyCombination keys;
    int command;
};

// The command of a key press, or 0 when the key is no accelerator. Modifiers must match exactly.
int AcceleratorCommand(QKeyCombination keys);

} // namespace zezi
