// The application icon in; the about box, ready to run modally, out.
#include "ui/AboutBox.h"

#include "ZeziVersion.h"
#include "ui/DialogControls.h"
#include "ui/DialogTemplate.h"

#include <QLabel>
#include <QPushButton>

namespace zezi {

namespace {

// Places a control by its dialog-unit rectangle.
void Place(QWidget* control, const DialogUnits& units, int x, int y, int w, int h) {
    // The template only carries the rectangle; the control exists already, so the id, kind and
    // text are fillers.
    control->setGeometry(units.ToPixels(ControlTemplate{0, ControlKind::Label, x, y, w, h, ""}));
}

} // namespace

std::unique_ptr<QDialog> CreateAboutBox(QWidget* parent, const QIcon& icon) {
    auto box = std::make_unique<QDialog>(parent);
    box->setWindowTitle(QStringLiteral("バージョン情報 zezi"));
    box->setFont(DialogFont());
    // Taken after setFont, because the dialog units are derived from the box's font and each size
    // below depends on them.
    const DialogUnits units = DialogUnits::FromFont(box->font());
    box->setFixedSize(units.ToPixelsX(235), units.ToPixelsY(55));

    // The box is the Qt parent of the labels and the button and deletes them with itself.
    auto* iconLabel = new QLabel(box.get());
    // One side for both directions keeps the picture square, even where horizontal and vertical
    // units differ in pixels.
    const int side = units.ToPixelsY(20);
    iconLabel->setPixmap(icon.pixmap(side, side));
    Place(iconLabel, units, 11, 17, 20, 20);

    auto* name = new QLabel(QStringLiteral("zezi Version ") + QString::fromLatin1(kZeziVersion), box.get());
    Place(name, units, 40, 10, 119, 8);
    auto* about = new QLabel(QStringLiteral("Didu-ABC の譜面エディタ・プレーヤー"), box.get());
    Place(about, units, 40, 25, 134, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), box.get());
    ok->setDefault(true);
    Place(ok, units, 178, 7, 50, 16);
    QObject::connect(ok, &QPushButton::clicked, box.get(), &QDialog::accept);
    FitTextControls({name, about, ok});
    return box;
}

} // namespace zezi
