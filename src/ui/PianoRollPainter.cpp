// A roll scene, its layout and the view's scroll position in; the piano roll painted with QPainter out.
#include "ui/PianoRollPainter.h"

#include <QPainter>

#include <cmath>
#include <vector>

namespace {

const QColor kBackground(250, 250, 250);
const QColor kBlackKeyRow(236, 236, 240);
const QColor kOctaveLine(200, 200, 210);
const QColor kMarkLine(225, 225, 230);
const QColor kDrumLane(242, 238, 230);
const QColor kStrip(228, 228, 232);
const QColor kStripText(40, 40, 40);
const QColor kCursor(220, 30, 30);

bool IsBlackKey(int key) {
    const int n = key % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

QRectF NoteArea(const RollLayout& layout, const RollViewport& view) {
    const RollMetrics& m = layout.Metrics();
    return QRectF(m.keyboardWidth, m.timeStripHeight, layout.NoteAreaWidth(view), layout.NoteAreaHeight(view));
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

// One part's visible notes in one batch. A note that starts inside the rectangle of the note
// before it in its row (a far zoom, where notes are a pixel wide) widens that rectangle instead of
// adding one. Notes wide enough keep a pixel free at their end, so repeated notes stay apart.
void PaintPartNotes(QPainter& p, const RollPart& part, const RollLayout& layout, const RollViewport& view,
                    bool current, std::vector<QRectF>& rects) {
    const QRectF area = NoteArea(layout, view);
    const double first = layout.FirstVisibleMs(view);
    const double last = layout.LastVisibleMs(view);
    rects.clear();
    std::vector<int> lastInRow(128, -1);
    part.timeIndex.ForEachInWindow(part.notes, first, last, [&](std::size_t n) {
        const RollNote& note = part.notes[n];
        const auto rect = layout.NoteRect(part, note);
        if (!rect)
            return;
        const double y = layout.WidgetY(rect->y, view);
        if (y + rect->height < area.top() || y > area.bottom())
            return;
        const double x = layout.WidgetX(rect->x, view);
        int& previous = lastInRow[note.pitch];
        if (previous >= 0) {
            QRectF& before = rects[static_cast<std::size_t>(previous)];
            if (x < before.right() && x >= before.left()) {
                before.setRight(std::max(before.right(), x + rect->width));
                return;
            }
        }
        previous = static_cast<int>(rects.size());
        rects.emplace_back(x, y + 1, rect->width > 3.0 ? rect->width - 1.0 : rect->width, rect->height - 1);
    });
    QColor fill = PartColour(part.index);
    if (!current)
        fill.setAlpha(150);
    p.setBrush(fill);
    p.setPen(current ? QPen(fill.darker(170), 1) : Qt::NoPen);
    p.drawRects(rects.data(), static_cast<int>(rects.size()));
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
            p.drawText(QRectF(0, y + m.rowHeight - 12, m.keyboardWidth - 3, 12), Qt::AlignRight | Qt::AlignBottom,
                       QString::fromStdString(PitchName(key)));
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

void PaintPianoRoll(QPainter& painter, const RollScene& scene, const RollLayout& layout, const RollViewport& view,
                    double cursorMs) {
    painter.fillRect(QRectF(0, 0, view.width, view.height), kBackground);
    painter.save();
    painter.setClipRect(NoteArea(layout, view));
    PaintRows(painter, scene, layout, view);
    PaintMarkLines(painter, layout, view);
    std::vector<QRectF> rects;
    for (int part : DrawOrder(scene))
        PaintPartNotes(painter, scene.parts[part], layout, view, part == scene.currentPart, rects);
    painter.restore();
    PaintTimeStrip(painter, layout, view);
    PaintKeyboard(painter, scene, layout, view);
    PaintCursor(painter, layout, view, cursorMs);
}
