// Key events of one window and its controls in; accelerator commands out, before any control sees them.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zezi {

// Installed on the application, it looks at every key event bound for a control of the window:
// an accelerator key runs its command and reaches no control, so Ctrl+Z and Ctrl+Y work on the
// score box's history even while another box has the focus; Escape is swallowed so it neither
// closes the window nor reaches a control. Other keys take their normal route.
class CAcceleratorFilter : public QObject {
public:
    using CommandRunner = std::function<void(int command)>;

    CAcceleratorFilter(QWidget* window, CommandRunner runner);
    ~CAcceleratorFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsForWindow(QObject* watched) const;

    QPointer<QWidget> window_;
    CommandRunner runner_;
};

} // namespace zezi
