// A roll scene, a zoom, a playback cursor and the user's mouse and keys in; the painted roll, seeks and note
// clicks out.
#pragma once

#include "output/PianoRollLayout.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>

namespace zezi {

// The note area with its time strip and keyboard strip. All arithmetic is RollLayout's; this
// widget keeps the scroll bars in step and paints.
class CPianoRollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CPianoRollView(QWidget* parent = nullptr);

    void SetScene(std::shared_ptr<const RollScene> scene);
    const RollScene& Scene() const { return *scene_; }
    const RollLayout& Layout() const { return layout_; }
    RollViewport Viewport() const;

    double PixelsPerSecond() const { return layout_.PixelsPerSecond(); }
    void SetPixelsPerSecond(double pixelsPerSecond);
    // Zooms by steps notches, keeping the time under anchorX (a viewport x) in place.
    void Zoom(int steps, double anchorX);
    // Zooms around the playback cursor when it is in sight, else around the middle.
    void ZoomByKey(int steps);

    // The playback cursor; with follow, the view scrolls to keep it in sight.
    void SetCursorMs(double ms, bool follow);
    double CursorMs() const { return cursorMs_; }

    // A click in the time strip, with the time under it; a click on a note, with the note.
    std::function<void(double ms)> OnTimeStripClicked;
    std::function<void(const RollHit& hit)> OnNoteClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A new layout for the scene, the zoom and the view's height (rows fill the height).
    void Relayout(double pixelsPerSecond);
    void UpdateScrollBars();

    std::shared_ptr<const RollScene> scene_;
    RollLayout layout_;
    double cursorMs_ = 0.0;
};

} // namespace zezi
