// The control template and the dialog units in; the window's controls, created and placed, out.
#include "ui/DialogControls.h"

#include "ui/CScoreBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

namespace {

QWidget* CreateControl(const ControlTemplate& t, QWidget* client) {
    const QString text = QString::fromUtf8(t.text);
    switch (t.kind) {
    case ControlKind::IconButton: {
        auto* button = new QPushButton(client);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, client);
        button->setAutoDefault(false);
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
        return tabs;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, client);
    case ControlKind::ScoreEdit:
        return new CScoreBox(client);
    }
    return nullptr;
}

} // namespace

std::map<int, QWidget*> CreateDialogControls(QWidget* client, const DialogUnits& units) {
    std::map<int, QWidget*> controls;
    for (const ControlTemplate& t : MainDialogTemplate()) {
        QWidget* control = CreateControl(t, client);
        control->setGeometry(units.ToPixels(t));
        if (t.id != 0) {
            control->setObjectName(QStringLiteral("control%1").arg(t.id));
            controls[t.id] = control;
        }
    }
    return controls;
}
