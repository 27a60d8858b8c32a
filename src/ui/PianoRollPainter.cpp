// A roll scene, its layout and the view's scroll position in; the piano roll painted out.
#include "ui/PianoRollPainter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace zezi {

namespace {

const QColor kBackground(250, 250, 250);
const QColor kBlackKeyRow(236, 236, 240);
const QColor kOctaveLine(200, 200, 210);
const QColor kMarkLine(225, 225, 230);
const QColor kDrumLane(242, 238, 230);
const QColor kStrip(228, 228, 232);
const QColor kStripText(40, 40, 40);
const QColor kCursor(220, 30, 30);
constexpr int kNarrowNote = 3; // pixels

QColor Paler(const QColor& colour) {
    const auto mix = [](int c, int b) { return (c * 3 + b * 2) / 5; };
    return QColor(mix(colour.red(), kBackground.red()), mix(colour.green(), kBackground.green()),
                  mix(colour.blue(), kBackground.blue()));
}

bool IsBlackKey(int key) {
    const int n = key % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

QRectF NoteArea(const RollLayout& layout, const RollViewport& view) {
    const RollMetrics& m = layout.Metrics();
    return QRectF(m.keyboardWidth, m.timeStripHeight, layout.NoteAreaWidth(view),
                  layout.NoteAreaHeight(view));
}

// Row shading: black-key rows darker, a line under every C, the drum lane in its own colour.
void PaintRows(QPainter& p, const RollScene& scene, const RollLayout& layout, const RollViewport& view) {
    const RollMetrics& m = layout.Metrics();
    const QRectF area = NoteArea(layout, view);
    for (int key = scene.lowPitch; key <= scene.highPitch; ++key) {
        const double y = layout.WidgetY(*layout.RowTop({false, static_cast<std::uint8_t>(key)}), view);
        if (y + m.rowHeight < area.top() || y > area.bottom())
            continue;
        if (IsBlackKey(key))
            p.fillRect(QRectF(area.left(), y, area.width(), m.rowHeight), kBlackKeyRow);
        if (key % 12 == 0)
            p.fillRect(QRectF(area.left(), y + m.rowHeight - 1, area.width(), 1), kOctaveLine);
    }
    if (!scene.drumKeys.empty()) {
        const double top = layout.WidgetY(layout.DrumLaneTop(), view);
        const double height = static_cast<double>(scene.drumKeys.size() * m.rowHeight);
        p.fillRect(QRectF(area.left(), top - m.laneGap / 2.0, area.width(), 1), kOctaveLine);
        p.fillRect(QRectF(area.left(), top, area.width(), height), kDrumLane);
    }
}

void PaintMarkLines(QPainter& p, const RollLayout& layout, const RollViewport& view) {
    const QRectF area = NoteArea(layout, view);
    const double step = TimeMarkStepMs(layout.PixelsPerSecond());
    for (double ms = std::floor(layout.FirstVisibleMs(view) / step) * step; ms <= layout.LastVisibleMs(view);
         ms += step) {
        const double x = layout.WidgetX(layout.XOfMs(ms), view);
        if (x >= area.left())
            p.fillRect(QRectF(x, area.top(), 1, area.height()), kMarkLine);
    }
}

// One part's visible notes as whole-pixel rectangles of the widget. Notes wide enough keep a pixel
// free at their end, so repeated notes stay apart. A note that starts inside the rectangle of the
// note before it in its row widens that rectangle instead of adding one, and so does a narrow note
// (a far zoom, where notes are a pixel or two wide) after a gap of one pixel: a far view then has
// runs of notes as bands, with fewer rectangles.
void CollectPartNotes(const RollPart& part, const RollLayout& layout, const RollViewport& view,
                      std::vector<QRect>& rects) {
    const QRectF area = NoteArea(layout, view);
    rects.clear();
    std::array<int, 128> lastInRow;
    lastInRow.fill(-1);
    const auto visit = [&](std::size_t n) {
        const RollNote& note = part.notes[n];
        const auto rect = layout.NoteRect(part, note);
        if (!rect)
            return;
        const double y = layout.WidgetY(rect->y, view);
        if (y + rect->height < area.top() || y > area.bottom())
            return;
        const double x = layout.WidgetX(rect->x, view);
        const int left = static_cast<int>(std::floor(x));
        const int right = std::max(left + 1, static_cast<int>(std::floor(x + rect->width)));
        const bool narrow = right - left < kNarrowNote;
        const int end = narrow ? right : right - 1;
        int& previous = lastInRow[note.pitch];
        if (previous >= 0) {
            QRect& before = rects[static_cast<std::size_t>(previous)];
            const int beforeEnd = before.left() + before.width();
            if (left >= before.left() && left < beforeEnd + (narrow ? 2 : 0)) {
                before.setWidth(std::max(beforeEnd, end) - before.left());
                return;
            }
        }
        previous = static_cast<int>(rects.size());
        rects.emplace_back(left, static_cast<int>(y) + 1, end - left, static_cast<int>(rect->height) - 1);
    };
    part.timeIndex.ForEachInWindow(part.notes, layout.FirstVisibleMs(view), layout.LastVisibleMs(view),
                                   visit);
}

// Solid rectangles written straight into the image's pixels: tens of thousands of small notes
// cost far less so than through the painter.
void FillRects(QImage& image, const std::vector<QRect>& rects, QPoint offset, QRgb colour) {
    const QRect bounds = image.rect();
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (const QRect& widgetRect : rects) {
        const QRect r = widgetRect.translated(-offset).intersected(bounds);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* line = bits + y * stride;
            std::fill(line + r.left(), line + r.left() + r.width(), colour);
        }
    }
}

// The current part strong, with a dark edge; the others paler.
void PaintPartNotes(QImage& image, QPoint offset, const RollPart& part, bool current,
                    std::vector<QRect>& rects) {
    const QColor colour = PartColour(part.index);
    if (!current) {
        FillRects(image, rects, offset, Paler(colour).rgb());
        return;
    }
    FillRects(image, rects, offset, colour.darker(170).rgb());
    for (QRect& r : rects)
        r = r.width() > 2 && r.height() > 2 ? r.adjusted(1, 1, -1, -1) : QRect();
    FillRects(image, rects, offset, colour.rgb());
}

// The note area in an image of its own: rows and marks painted, then the notes of every part.
void PaintNoteArea(QPainter& painter, const RollScene& scene, const RollLayout& layout,
                   const RollViewport& view) {
    const QRect area = NoteArea(layout, view).toRect();
    if (area.isEmpty())
        return;
    QImage image(area.size(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        p.translate(-area.topLeft());
        p.fillRect(area, kBackground);
        PaintRows(p, scene, layout, view);
        PaintMarkLines(p, layout, view);
    }
    std::vector<QRect> rects;
    for (int part : DrawOrder(scene)) {
        CollectPartNotes(scene.parts[part], layout, view, rects);
        PaintPartNotes(image, area.topLeft(), scene.parts[part], part == scene.currentPart, rects);
    }
    painter.drawImage(area.topLeft(), image);
}

void PaintCursor(QPainter& p, const RollLayout& layout, const RollViewport& view, double cursorMs) {
    const RollMetrics& m = layout.Metrics();
    const double x = layout.WidgetX(layout.XOfMs(cursorMs), view);
    if (x < m.keyboardWidth || x > view.width)
        return;
    p.fillRect(QRectF(x - 1, 0, 2, view.height), kCursor);
}

void PaintTimeStrip(QPainter& p, const RollLayout& layout, const RollViewport& view) {
    const RollMetrics& m = layout.Metrics();
    p.fillRect(QRectF(0, 0, view.width, m.timeStripHeight), kStrip);
    p.setPen(kStripText);
    const double step = TimeMarkStepMs(layout.PixelsPerSecond());
    for (double ms = std::floor(layout.FirstVisibleMs(view) / step) * step; ms <= layout.LastVisibleMs(view);
         ms += step) {
        const double x = layout.WidgetX(layout.XOfMs(ms), view);
        if (x < m.keyboardWidth)
            continue;
        p.drawLine(QPointF(x, m.timeStripHeight - 6), QPointF(x, m.timeStripHeight));
        p.drawText(QPointF(x + 3, m.timeStripHeight - 7), QString::fromStdString(TimeMarkLabel(ms, step)));
    }
}

// Keys at the left: white and black rows, the name of each C; the drum lane's key numbers.
void PaintKeyboard(QPainter& p, const RollScene& scene, const RollLayout& layout, const RollViewport& view) {
    const RollMetrics& m = layout.Metrics();
    p.save();
    p.setClipRect(QRectF(0, m.timeStripHeight, m.keyboardWidth, layout.NoteAreaHeight(view)));
    p.fillRect(QRectF(0, m.timeStripHeight, m.keyboardWidth, view.height), kStrip);
    QFont font = p.font();
    font.setPixelSize(std::max(7, std::min(11, m.rowHeight + 3)));
    p.setFont(font);
    for (int key = scene.lowPitch; key <= scene.highPitch; ++key) {
        const double y = layout.WidgetY(*layout.RowTop({false, static_cast<std::uint8_t>(key)}), view);
        const QRectF row(0, y, m.keyboardWidth - 1, m.rowHeight);
        p.fillRect(row, IsBlackKey(key) ? QColor(60, 60, 60) : Qt::white);
        if (key % 12 == 0) {
            p.setPen(kStripText);
            p.drawLine(QPointF(0, y + m.rowHeight - 0.5), QPointF(m.keyboardWidth, y + m.rowHeight - 0.5));
            p.drawText(QRectF(0, y + m.rowHeight - 12, m.keyboardWidth - 3, 12),
                       Qt::AlignRight | Qt::AlignBottom, QString::fromStdString(PitchName(key)));
        }
    }
    p.setPen(kStripText);
    for (std::uint8_t key : scene.drumKeys) {
        const double y = layout.WidgetY(*layout.RowTop({true, key}), view);
        p.drawText(QRectF(0, y - 2, m.keyboardWidth - 3, m.rowHeight + 4), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(key));
    }
    p.restore();
}

} // namespace

QColor PartColour(int part) {
    // Hues a golden angle apart, so that neighbouring tabs never look alike.
    return QColor::fromHsv((part * 137 + 210) % 360, 200, 215);
}

void PaintPianoRoll(QPainter& painter, const RollScene& scene, const RollLayout& layout,
                    const RollViewport& view, double cursorMs) {
    painter.fillRect(QRectF(0, 0, view.width, view.height), kBackground);
    PaintNoteArea(painter, scene, layout, view);
    PaintTimeStrip(painter, layout, view);
    PaintKeyboard(painter, scene, layout, view);
    PaintCursor(painter, layout, view, cursorMs);
}

} // namespace zezi
