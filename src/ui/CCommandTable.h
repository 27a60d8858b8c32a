// Command numbers with their handlers, menu items and buttons in; one routed handler per command out.
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QAbstractButton;

namespace zezi {

// Menu items, accelerators and buttons that share a command number all run the one handler
// connected to it. A command without a handler shows its items and buttons greyed, so a feature
// that is not there yet never looks usable; connecting a handler enables them.
class CCommandTable {
public:
    using Handler = std::function<void()>;

    // Connects (or replaces) the handler of a command; an empty handler disconnects it.
    void Connect(int command, Handler handler);
    // Runs the command's handler when it has one and is enabled; returns 1 when it ran, else 0.
    int Run(int command);

    // Enables or greys a connected command (the Edit menu's undo and redo follow their history).
    // Returns true when the state shown changed.
    bool SetEnabled(int command, bool enabled);
    // True when the command has a handler and is not greyed.
    bool IsEnabled(int command) const;

    // Items and buttons that show the command's state and run it when triggered.
    void AddAction(int command, QAction* action);
    void AddButton(int command, QAbstractButton* button);

private:
    struct Entry {
        Handler handler;
        bool enabled = true;
        std::vector<QPointer<QAction>> actions;
        std::vector<QPointer<QAbstractButton>> buttons;
    };
    void Show(const Entry& entry) const;

    std::map<int, Entry> entries_;
};

} // namespace zezi
