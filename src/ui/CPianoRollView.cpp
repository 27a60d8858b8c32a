// A roll scene, a zoom, a playback cursor and the user's mouse and keys in; the painted roll, seeks and note
// clicks out.
#include "ui/CPianoRollView.h"

#include "ui/PianoRollPainter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace zezi {

// Shows a roll scene that can be scrolled and zoomed, and reports clicks through two optional
// callbacks. The layout depends on the scene, the zoom and the viewport's height, so a change of
// any of them goes through Relayout, which rebuilds it, resets the scroll ranges and asks for a
// repaint. Painting, clicks and tooltips all read that one layout together with the scroll
// position from Viewport(). An empty scene stands in until SetScene is called, because scene_ is
// dereferenced without a check.
CPianoRollView::CPianoRollView(QWidget* parent)
    : QAbstractScrollArea(parent), scene_(std::make_shared<RollScene>()),
      layout_(*scene_, kDefaultPixelsPerSecond) {
    viewport()->setMouseTracking(true);
    // Qt does not erase the background first, so each paint has to cover the whole viewport.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(layout_.Metrics().rowHeight);
}

// The scene must not be null. Zoom and cursor time carry over to the new one.
void CPianoRollView::SetScene(std::shared_ptr<const RollScene> scene) {
    scene_ = std::move(scene);
    Relayout(layout_.PixelsPerSecond());
}

void CPianoRollView::Relayout(double pixelsPerSecond) {
    RollMetrics metrics;
    // Rows share the height left under the time strip, so this has to be settled before the layout
    // is built from the metrics.
    metrics.rowHeight =
        FittingRowHeight(*scene_, viewport()->height() - metrics.timeStripHeight, metrics.laneGap);
    layout_ = RollLayout(*scene_, pixelsPerSecond, metrics);
    UpdateScrollBars();
    viewport()->update();
}

RollViewport CPianoRollView::Viewport() const {
    return {static_cast<double>(horizontalScrollBar()->value()),
            static_cast<double>(verticalScrollBar()->value()), viewport()->width(), viewport()->height()};
}

void CPianoRollView::SetPixelsPerSecond(double pixelsPerSecond) {
    Relayout(pixelsPerSecond);
}

// The old view and layout are copied first because Relayout replaces the layout and may clamp the
// scroll value. The new scroll value is set last, once the range fits the new zoom; set earlier,
// it would be cut to the old range.
void CPianoRollView::Zoom(int steps, double anchorX) {
    const RollViewport view = Viewport();
    const RollLayout before = layout_;
    Relayout(ZoomedPixelsPerSecond(before.PixelsPerSecond(), steps));
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(ScrollXAfterZoom(before, layout_, view, anchorX))));
}

void CPianoRollView::ZoomByKey(int steps) {
    const RollViewport view = Viewport();
    const double cursorX = layout_.WidgetX(layout_.XOfMs(cursorMs_), view);
    const bool cursorInSight = cursorX >= layout_.Metrics().keyboardWidth && cursorX < view.width;
    // The fallback is the middle of the note area, not of the widget: with a keyboard 60 wide and
    // a view 860 wide, (60 + 860) / 2 = 460.
    Zoom(steps, cursorInSight ? cursorX : (layout_.Metrics().keyboardWidth + view.width) / 2.0);
}

void CPianoRollView::SetCursorMs(double ms, bool follow) {
    // An unchanged time returns before the follow step too, so repeating it does not scroll a view
    // the user has moved.
    if (ms == cursorMs_)
        return;
    cursorMs_ = ms;
    if (follow) {
        const RollViewport view = Viewport();
        const double scroll = ScrollXToFollow(layout_.XOfMs(ms), view.scrollX, layout_.NoteAreaWidth(view));
        horizontalScrollBar()->setValue(static_cast<int>(std::lround(scroll)));
    }
    viewport()->update();
}

void CPianoRollView::UpdateScrollBars() {
    const RollViewport view = Viewport();
    const double width = layout_.NoteAreaWidth(view);
    const double height = layout_.NoteAreaHeight(view);
    // Content narrower than the note area gives the range 0 to 0: 500 - 800 is raised to 0.
    // wheelEvent relies on the same result for the vertical bar to tell that every row is in
    // sight.
    horizontalScrollBar()->setRange(0, static_cast<int>(std::max(0.0, layout_.ContentWidth() - width)));
    horizontalScrollBar()->setPageStep(static_cast<int>(width));
    verticalScrollBar()->setRange(0, static_cast<int>(std::max(0.0, layout_.ContentHeight() - height)));
    verticalScrollBar()->setPageStep(static_cast<int>(height));
}

void CPianoRollView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    PaintPianoRoll(painter, *scene_, layout_, Viewport(), cursorMs_);
}

void CPianoRollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes the row height, so the layout is rebuilt and not just the scroll
    // ranges.
    Relayout(layout_.PixelsPerSecond());
}

void CPianoRollView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CPianoRollView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPointF at = event->position();
    const RollViewport view = Viewport();
    // The time strip is asked first and ends the click even without a handler, so a note scrolled
    // beneath it is not hit.
    if (const auto ms = layout_.TimeStripMs(at.x(), at.y(), view)) {
        if (OnTimeStripClicked)
            OnTimeStripClicked(*ms);
        return;
    }
    if (const auto hit = HitTest(*scene_, layout_, view, at.x(), at.y()); hit && OnNoteClicked)
        OnNoteClicked(*hit);
}

void CPianoRollView::wheelEvent(QWheelEvent* event) {
    // Whole notches only: 240 gives 2, -120 gives -1, and 60 gives 0.
    const int notches = event->angleDelta().y() / 120;
    if (event->modifiers() & Qt::ControlModifier) {
        if (notches != 0)
            Zoom(notches, event->position().x());
        event->accept();
        return;
    }
    // With Shift, or when every row is in sight, the wheel scrolls through time.
    if ((event->modifiers() & Qt::ShiftModifier) || verticalScrollBar()->maximum() == 0) {
        // Some systems turn a wheel with Shift held into a sideways one.
        const QPoint delta = event->angleDelta();
        const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
        QScrollBar* bar = horizontalScrollBar();
        // One notch moves an eighth of a page, and wheel up goes back in time: with a page of 800,
        // one step up subtracts 100.
        bar->setValue(bar->value() - steps * bar->pageStep() / 8);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

bool CPianoRollView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The event was sent to the viewport, so its position already is in the coordinates
        // HitTest takes.
        const auto hit = HitTest(*scene_, layout_, Viewport(), help->pos().x(), help->pos().y());
        if (hit) {
            const RollPart& part = scene_->parts[hit->part];
            QToolTip::showText(help->globalPos(),
                               QString::fromStdString(NoteTooltip(part, part.notes[hit->note])), viewport());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace zezi
