// Command numbers with their handlers, menu items and buttons in; one routed handler per command out.
#include "ui/CCommandTable.h"

#include <QAbstractButton>
#include <QAction>

namespace zezi {

// Keeps one entry per command number, joining its handler with the menu items and buttons that
// trigger it. An entry is made at first mention, so handlers and controls may be registered in
// either order; each registration ends in Show, which brings the controls in line with the entry.
// Actions and buttons call Run through connections that hold this table's address, so none may
// fire once the table is gone.
void CCommandTable::Connect(int command, Handler handler) {
    Entry& entry = entries_[command];
    entry.handler = std::move(handler);
    Show(entry);
}

int CCommandTable::Run(int command) {
    auto it = entries_.find(command);
    if (it == entries_.end() || !it->second.handler || !it->second.enabled)
        return 0;
    // A copy, so that a handler may reconnect its own command while it runs.
    Handler handler = it->second.handler;
    handler();
    return 1;
}

bool CCommandTable::SetEnabled(int command, bool enabled) {
    Entry& entry = entries_[command];
    // Without a handler the answer is false before and after, so nothing is reported as changed;
    // the flag is still stored and counts once a handler is connected.
    const bool before = IsEnabled(command);
    entry.enabled = enabled;
    Show(entry);
    return before != IsEnabled(command);
}

bool CCommandTable::IsEnabled(int command) const {
    auto it = entries_.find(command);
    return it != entries_.end() && it->second.handler && it->second.enabled;
}

void CCommandTable::AddAction(int command, QAction* action) {
    Entry& entry = entries_[command];
    entry.actions.emplace_back(action);
    QObject::connect(action, &QAction::triggered, action, [this, command] { Run(command); });
    Show(entry);
}

void CCommandTable::AddButton(int command, QAbstractButton* button) {
    Entry& entry = entries_[command];
    entry.buttons.emplace_back(button);
    QObject::connect(button, &QAbstractButton::clicked, button, [this, command] { Run(command); });
    Show(entry);
}

void CCommandTable::Show(const Entry& entry) const {
    const bool enabled = entry.handler && entry.enabled;
    // The QPointers turn null when Qt deletes a control, so dead ones are skipped.
    for (const auto& action : entry.actions)
        if (action && action->isEnabled() != enabled)
            action->setEnabled(enabled);
    for (const auto& button : entry.buttons)
        if (button && button->isEnabled() != enabled)
            button->setEnabled(enabled);
}

} // namespace zezi
