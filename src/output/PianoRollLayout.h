// A roll scene, a zoom and a scroll position in; where times, pitches, lanes and notes lie on the view out.
#pragma once

#include "output/PianoRollScene.h"

#include <optional>
#include <string>
#include <vector>

namespace zezi {

// Sizes of the view's parts in pixels.
struct RollMetrics {
    int keyboardWidth = 44;   // the keyboard strip at the left
    int timeStripHeight = 22; // the time strip at the top
    int rowHeight = 7;        // one pitch or drum key
    int laneGap = 12;         // between the lowest pitch row and the drum lane
};

inline constexpr double kMinPixelsPerSecond = 0.5; // half an hour in 900 pixels
inline constexpr double kMaxPixelsPerSecond = 2000.0;
inline constexpr double kDefaultPixelsPerSecond = 80.0;
inline constexpr double kZoomStep = 1.25; // one wheel notch or one Ctrl++ / Ctrl+-

struct RollRect {
    double x = 0, y = 0, width = 0, height = 0;
    bool Contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// A row of the roll: a pitch of the melodic rows or a key of the drum lane.
struct RollRow {
    bool drum = false;
    std::uint8_t key = 0;
    friend bool operator==(const RollRow&, const RollRow&) = default;
};

// The scrolled view: scroll offsets of the note area in content pixels, the widget's size.
struct RollViewport {
    double scrollX = 0;
    double scrollY = 0;
    int width = 0;
    int height = 0;
};

struct RollHit {
    int part = 0;
    std::size_t note = 0; // index into the part's notes
    friend bool operator==(const RollHit&, const RollHit&) = default;
};

// Content coordinates: x is 0 at time 0 and grows with time; y is 0 at the top of the highest
// pitch row, the melodic rows run down to the lowest pitch, the drum lane follows below.
// Widget coordinates add the keyboard strip and the time strip and take off the scroll offsets.
class RollLayout {
public:
    RollLayout(const RollScene& scene, double pixelsPerSecond, RollMetrics metrics = {});

    const RollMetrics& Metrics() const { return metrics_; }
    double PixelsPerSecond() const { return pixelsPerSecond_; }

    double XOfMs(double ms) const { return ms * pixelsPerSecond_ / 1000.0; }
    double MsOfX(double x) const { return x * 1000.0 / pixelsPerSecond_; }

    int MelodicRows() const { return highPitch_ - lowPitch_ + 1; }
    int DrumLaneTop() const;
    // The top of a row, or nothing for a pitch outside the melodic rows or a key not in the lane.
    std::optional<double> RowTop(RollRow row) const;
    std::optional<RollRow> RowAt(double contentY) const;
    // The note's rectangle, at least one pixel wide.
    std::optional<RollRect> NoteRect(const RollPart& part, const RollNote& note) const;

    double ContentWidth() const;
    double ContentHeight() const;

    double WidgetX(double contentX, const RollViewport& view) const;
    double WidgetY(double contentY, const RollViewport& view) const;
    double ContentX(double widgetX, const RollViewport& view) const;
    double ContentY(double widgetY, const RollViewport& view) const;
    // Times shown between the keyboard strip and the right edge.
    double FirstVisibleMs(const RollViewport& view) const;
    double LastVisibleMs(const RollViewport& view) const;
    // The note area's size in the widget.
    double NoteAreaWidth(const RollViewport& view) const;
    double NoteAreaHeight(const RollViewport& view) const;

    // The time under a click in the time strip; nothing for a point outside it.
    std::optional<double> TimeStripMs(double widgetX, double widgetY, const RollViewport& view) const;

private:
    RollMetrics metrics_;
    double pixelsPerSecond_;
    int lowPitch_;
    int highPitch_;
    std::vector<std::uint8_t> drumKeys_;
    double endMs_;
};

// The row height that lets every row of the scene fill a note area of the given height, held
// between kMinRowHeight and kMaxRowHeight (below the least the view scrolls).
inline constexpr int kMinRowHeight = 5;
inline constexpr int kMaxRowHeight = 14;
int FittingRowHeight(const RollScene& scene, double noteAreaHeight, int laneGap);

// The written parts in drawing order: by index, the current part last so that it lies on top.
std::vector<int> DrawOrder(const RollScene& scene);
// The note under a widget point: the topmost one as drawn, or nothing.
std::optional<RollHit> HitTest(const RollScene& scene, const RollLayout& layout, const RollViewport& view,
                               double widgetX, double widgetY);

// The zoom after steps notches (positive zooms in), held within the limits.
double ZoomedPixelsPerSecond(double pixelsPerSecond, int steps);
// The horizontal scroll that keeps the time under anchorWidgetX in place after a zoom.
double ScrollXAfterZoom(const RollLayout& before, const RollLayout& after, const RollViewport& view,
                        double anchorWidgetX);
// The horizontal scroll that keeps a playback cursor in sight: unchanged while the cursor lies in
// the note area's first nine tenths, otherwise the cursor goes to one tenth from the left.
double ScrollXToFollow(double cursorContentX, double scrollX, double noteAreaWidth);

// Time marks: the distance between two marks for a zoom (a round number of seconds or tenths,
// at least about 64 pixels apart), and the text of a mark ("1:05", "0:02.5").
double TimeMarkStepMs(double pixelsPerSecond);
std::string TimeMarkLabel(double ms, double stepMs);
// Times in tooltips: seconds with three decimals ("1.250 秒").
std::string SecondsText(double ms);

// "C4" for key 60, "F#5" for 78; octaves from -1.
std::string PitchName(int key);
// The tooltip of a note: tab, pitch, start and length.
std::string NoteTooltip(const RollPart& part, const RollNote& note);

} // namespace zezi
