// Key events of one window and its controls in; accelerator commands out, before any control sees them.
#include "ui/CAcceleratorFilter.h"

#include "ui/MenuTemplate.h"

#include <QApplication>
#include <QKeyEvent>

namespace zezi {

CAcceleratorFilter::CAcceleratorFilter(QWidget* window, CommandRunner runner)
    : QObject(window), window_(window), runner_(std::move(runner)) {
    qApp->installEventFilter(this);
}

CAcceleratorFilter::~CAcceleratorFilter() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool CAcceleratorFilter::IsForWindow(QObject* watched) const {
    if (!window_ || !watched->isWidgetType())
        return false;
    return static_cast<QWidget*>(watched)->window() == window_;
}

bool CAcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    if (!IsForWindow(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int command = AcceleratorCommand(key->keyCombination());
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no control's own shortcut takes it; the key press follows.
        if (command == 0)
            return false;
        key->accept();
        return true;
    }
    if (command != 0) {
        runner_(command);
        return true;
    }
    return key->key() == Qt::Key_Escape;
}

} // namespace zezi
