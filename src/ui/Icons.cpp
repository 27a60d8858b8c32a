// An icon number in; the painted icon of our own design out.
#include "ui/Icons.h"

#include "ui/ControlIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zezi {

namespace {

// Every icon is drawn on a 32 x 32 grid and scaled, so that the set shares one line weight.
constexpr double kGrid = 32.0;

const QColor kInk(40, 44, 52);
const QColor kFolder(232, 180, 60);
const QColor kDisk(52, 101, 164);
const QColor kPlay(46, 139, 87);
const QColor kStop(190, 50, 50);

// Pen and brush stay set after the call, so every shape drawn next uses them until something else
// replaces them.
void Outline(QPainter& p, const QColor& fill, double width = 1.5) {
    p.setPen(QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
}

// The note is drawn in its own coordinates, and scale applies to the pen too: at 0.62 the 2.2 stem
// becomes about 1.36 grid units wide.
void DrawNote(QPainter& p, QPointF at, double scale, const QColor& color) {
    // An eighth note: head, stem and flag.
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 14, 9, 7));
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::FlatCap));
    // The stem stands at x 8, just inside the head's right edge at 9, so the two shapes join
    // without a gap.
    p.drawLine(QPointF(8, 17), QPointF(8, 1));
    QPainterPath flag;
    flag.moveTo(8, 1);
    flag.cubicTo(10, 6, 16, 7, 14, 13);
    // QPainter fills even an open path, so with the brush left on the flag would become a solid
    // wedge instead of a curved stroke.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flag);
    p.restore();
}

void DrawFolder(QPainter& p) {
    QPainterPath folder;
    folder.moveTo(3, 9);
    folder.lineTo(12, 9);
    folder.lineTo(15, 12);
    folder.lineTo(29, 12);
    folder.lineTo(29, 27);
    folder.lineTo(3, 27);
    folder.closeSubpath();
    Outline(p, kFolder);
    p.drawPath(folder);
    // The front flap is painted after the back and covers its lower part; the lighter fill keeps
    // the two apart.
    Outline(p, kFolder.lighter(120));
    p.drawPolygon(QPolygonF({QPointF(3, 27), QPointF(7, 16), QPointF(31, 16), QPointF(29, 27)}));
}

void DrawDisk(QPainter& p) {
    QPainterPath disk;
    disk.moveTo(3, 3);
    disk.lineTo(25, 3);
    disk.lineTo(29, 7);
    disk.lineTo(29, 29);
    disk.lineTo(3, 29);
    disk.closeSubpath();
    Outline(p, kDisk);
    p.drawPath(disk);
    Outline(p, QColor(235, 238, 242), 1.2);
    p.drawRect(QRectF(8, 3, 14, 9));
    p.drawRect(QRectF(7, 17, 18, 12));
    // Outline left a pale brush and a dark pen; both are replaced so that the slot is a plain dark
    // block without an edge.
    p.setBrush(kInk);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(17, 5, 3, 5));
}

// A small white badge in the lower right corner that tells the icons of one family apart.
void DrawBadgeBackground(QPainter& p) {
    // The pen adds 0.6 around the ellipse, which ends at 31, so the badge reaches 31.6 and just
    // fits the 32 grid.
    Outline(p, Qt::white, 1.2);
    p.drawEllipse(QRectF(15, 15, 16, 16));
}

void DrawNoteBadge(QPainter& p) {
    DrawBadgeBackground(p);
    // At this place and scale the note's head ends at 17 + 21 * 0.62, about 30, within the badge's
    // circle.
    DrawNote(p, QPointF(19, 17), 0.62, kInk);
}

void DrawSheetsBadge(QPainter& p) {
    // Stacked sheets: a project holds the texts of many parts.
    DrawBadgeBackground(p);
    Outline(p, Qt::white, 1.1);
    // The rear sheet goes first; the front one, two units left and down, hides part of it and
    // carries the two text lines.
    p.drawRect(QRectF(21.5, 18, 6, 8));
    p.drawRect(QRectF(19.5, 20, 6, 8));
    p.setPen(QPen(kInk, 1.0));
    p.drawLine(QPointF(21, 23), QPointF(24, 23));
    p.drawLine(QPointF(21, 25.5), QPointF(24, 25.5));
}

void DrawPencilBadge(QPainter& p) {
    DrawBadgeBackground(p);
    p.save();
    // The origin moves to the badge's centre before the turn, so the pencil rotates about that
    // point. With y pointing down, -45 degrees turns the tip towards the upper right.
    p.translate(23, 23);
    p.rotate(-45);
    Outline(p, QColor(240, 170, 60), 1.1);
    p.drawRect(QRectF(-6, -1.8, 9, 3.6));
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({QPointF(3, -1.8), QPointF(6.5, 0), QPointF(3, 1.8)}));
    p.restore();
}

void DrawAppIcon(QPainter& p) {
    Outline(p, QColor(60, 90, 160));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    // Five lines, at y 9, 13, 17, 21 and 25, make a staff; their pen is partly transparent, so
    // they stay fainter than the note drawn over them.
    for (int y = 9; y <= 25; y += 4)
        p.drawLine(QPointF(5, y), QPointF(27, y));
    DrawNote(p, QPointF(9, 5), 1.1, Qt::white);
}

void DrawPlay(QPainter& p) {
    Outline(p, kPlay);
    p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(28, 16), QPointF(8, 28)}));
}

void DrawPause(QPainter& p) {
    Outline(p, kPlay);
    p.drawRoundedRect(QRectF(7, 5, 7, 22), 1.5, 1.5);
    p.drawRoundedRect(QRectF(18, 5, 7, 22), 1.5, 1.5);
}

void DrawStop(QPainter& p) {
    Outline(p, kStop);
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
}

// Order matters in the combined icons: the folder or disk comes first, since the badge must cover
// its corner. An unknown number draws nothing.
void Draw(QPainter& p, int iconId) {
    switch (iconId) {
    case IDI_APPLICATION_ICON:
        DrawAppIcon(p);
        break;
    case IDI_PLAY:
        DrawPlay(p);
        break;
    case IDI_PAUSE:
        DrawPause(p);
        break;
    case IDI_STOP:
        DrawStop(p);
        break;
    case IDI_OPEN_SCORE:
        DrawFolder(p);
        DrawNoteBadge(p);
        break;
    case IDI_SAVE_SCORE:
        DrawDisk(p);
        DrawNoteBadge(p);
        break;
    case IDI_SAVE_AS:
        DrawDisk(p);
        DrawPencilBadge(p);
        break;
    case IDI_OPEN_PROJECT:
        DrawFolder(p);
        DrawSheetsBadge(p);
        break;
    case IDI_SAVE_PROJECT:
        DrawDisk(p);
        DrawSheetsBadge(p);
        break;
    default:
        break;
    }
}

// Keep this list in step with the cases of Draw: a number missing here gives an empty icon even if
// Draw can paint it, and one listed only here gives transparent pixmaps.
bool IsKnownIcon(int iconId) {
    switch (iconId) {
    case IDI_APPLICATION_ICON:
    case IDI_PLAY:
    case IDI_PAUSE:
    case IDI_STOP:
    case IDI_OPEN_SCORE:
    case IDI_SAVE_SCORE:
    case IDI_SAVE_AS:
    case IDI_OPEN_PROJECT:
    case IDI_SAVE_PROJECT:
        return true;
    default:
        return false;
    }
}

QPixmap Paint(int iconId, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined, and the icons leave parts of the square unpainted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    DrawIcon(p, iconId, size);
    return pixmap;
}

} // namespace

void DrawIcon(QPainter& painter, int iconId, double size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale multiplies the caller's transform, so a translation made beforehand places the
    // icon. Size 64 gives a factor of 2, and a 1.5 outline becomes 3 wide. The save and restore
    // keep this from the caller.
    painter.scale(size / kGrid, size / kGrid);
    Draw(painter, iconId);
    painter.restore();
}

QIcon LoadAppIcon(int iconId) {
    QIcon icon;
    if (!IsKnownIcon(iconId))
        return icon;
    // Each size is painted afresh from the shapes, so that small icons are not shrunken copies of
    // a large one.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(Paint(iconId, size));
    return icon;
}

} // namespace zezi
