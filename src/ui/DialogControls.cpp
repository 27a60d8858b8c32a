// The control template and the dialog units in; the window's controls, created and placed, out.
#include "ui/DialogControls.h"

#include "ui/CScoreBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace zezi {

namespace {

QWidget* CreateControl(const ControlTemplate& t, QWidget* client) {
    const QString text = QString::fromUtf8(t.text);
    switch (t.kind) {
    case ControlKind::IconButton:
    case ControlKind::PushButton: {
        // Enter presses a focused button, as Space does; outside a dialog class Qt only lets an
        // auto-default button take Enter. No button is the default, so Enter elsewhere does nothing.
        auto* button = new QPushButton(text, client);
        button->setAutoDefault(true);
        return button;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(text, client);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::LineEdit: {
        // Files dropped here belong to the window, not to the box's text.
        auto* edit = new QLineEdit(client);
        edit->setAcceptDrops(false);
        return edit;
    }
    case ControlKind::ReadOnlyEdit: {
        auto* edit = new QLineEdit(client);
        edit->setReadOnly(true);
        edit->setAcceptDrops(false);
        return edit;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(client);
        list->setSortingEnabled(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setUniformItemSizes(true);
        return list;
    }
    case ControlKind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal, client);
        slider->setTickPosition(QSlider::NoTicks);
        return slider;
    }
    case ControlKind::TabStrip: {
        auto* tabs = new QTabWidget(client);
        tabs->setUsesScrollButtons(true);
        tabs->setElideMode(Qt::ElideNone);
        tabs->setDocumentMode(false);
        // The tab strip only frames the controls placed on it; it must not take the focus chain.
        tabs->setFocusPolicy(Qt::TabFocus);
        // The scroll arrows are for the mouse; the arrow keys already move between the tabs.
        for (QToolButton* arrow : tabs->tabBar()->findChildren<QToolButton*>())
            arrow->setFocusPolicy(Qt::NoFocus);
        return tabs;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, client);
    case ControlKind::ScoreEdit:
        return new CScoreBox(client);
    }
    return nullptr;
}

// Pixels kept free between a text and the control beside it.
constexpr int kTextGap = 4;

QRect GrownAboutMiddle(const QRect& rect, int height) {
    if (rect.height() >= height)
        return rect;
    return QRect(rect.left(), rect.top() - (height - rect.height()) / 2, rect.width(), height);
}

// A push button that a text reaches gives way: its left edge moves past the text, its right edge
// stays.
void ButtonGivesWay(QWidget* button, const QRect& text) {
    QRect rect = button->geometry();
    if (text.left() >= rect.left() || !text.adjusted(0, 0, kTextGap, 0).intersects(rect))
        return;
    rect.setLeft(text.right() + 1 + kTextGap);
    button->setGeometry(rect);
}

// A slider that a text under it reaches gives way: its bottom edge moves up, as far as its own
// height allows (the template gives it more than it draws).
void SliderGivesWay(QWidget* slider, const QRect& text) {
    QRect rect = slider->geometry();
    if (text.top() <= rect.top() || !text.adjusted(0, -kTextGap, 0, 0).intersects(rect))
        return;
    rect.setBottom(text.top() - 1 - kTextGap);
    if (rect.height() >= slider->sizeHint().height())
        slider->setGeometry(rect);
}

} // namespace

void FitTextControls(const std::vector<QWidget*>& controls) {
    std::vector<QRect> texts;
    for (QWidget* control : controls) {
        QRect rect = control->geometry();
        if (qobject_cast<QLabel*>(control)) {
            const QSize need = control->sizeHint();
            rect.setWidth(qMax(rect.width(), need.width()));
            rect = GrownAboutMiddle(rect, need.height());
        } else if (qobject_cast<QCheckBox*>(control)) {
            // The box ends where its text ends; a line and the focus frame above and below it.
            rect.setWidth(control->sizeHint().width());
            rect = GrownAboutMiddle(rect, control->fontMetrics().height() + 2);
        } else {
            continue;
        }
        control->setGeometry(rect);
        texts.push_back(rect);
    }
    for (QWidget* control : controls) {
        for (const QRect& text : texts) {
            if (qobject_cast<QPushButton*>(control))
                ButtonGivesWay(control, text);
            else if (qobject_cast<QSlider*>(control))
                SliderGivesWay(control, text);
        }
    }
}

std::map<int, QWidget*> CreateDialogControls(QWidget* client, const DialogUnits& units) {
    std::map<int, QWidget*> controls;
    std::vector<QWidget*> created;
    for (const ControlTemplate& t : MainDialogTemplate()) {
        QWidget* control = CreateControl(t, client);
        control->setGeometry(units.ToPixels(t));
        created.push_back(control);
        if (t.id != 0) {
            control->setObjectName(QStringLiteral("control%1").arg(t.id));
            controls[t.id] = control;
        }
    }
    FitTextControls(created);
    return controls;
}

} // namespace zezi
