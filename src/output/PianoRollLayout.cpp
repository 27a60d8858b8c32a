// A roll scene, a zoom and a scroll position in; where times, pitches, lanes and notes lie on the view out.
#include "output/PianoRollLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zezi {

namespace {

// Room after the last note, so that its end is not on the view's edge.
constexpr double kTailMs = 2000.0;
constexpr double kMinMarkSpacing = 64.0;
// Must stay ascending: TimeMarkStepMs takes the first step that is wide enough.
constexpr double kMarkStepsMs[] = {100,   200,   500,   1000,   2000,   5000,  10000,
                                   15000, 30000, 60000, 120000, 300000, 600000};

} // namespace

// Copies what it needs, so the layout does not depend on the scene afterwards. The clamp keeps the
// zoom above zero, which MsOfX needs for its division.
RollLayout::RollLayout(const RollScene& scene, double pixelsPerSecond, RollMetrics metrics)
    : metrics_(metrics),
      pixelsPerSecond_(std::clamp(pixelsPerSecond, kMinPixelsPerSecond, kMaxPixelsPerSecond)),
      lowPitch_(scene.lowPitch), highPitch_(scene.highPitch), drumKeys_(scene.drumKeys), endMs_(scene.endMs) {
}

int RollLayout::DrumLaneTop() const {
    return MelodicRows() * metrics_.rowHeight + metrics_.laneGap;
}

// Melodic rows count down from the highest pitch: with 71 on top and rows of 7 pixels, key 71 lies
// at 0 and key 60 at 77.
std::optional<double> RollLayout::RowTop(RollRow row) const {
    if (!row.drum) {
        if (row.key < lowPitch_ || row.key > highPitch_)
            return std::nullopt;
        return static_cast<double>((highPitch_ - row.key) * metrics_.rowHeight);
    }
    // The binary search needs ascending keys, which BuildRollScene supplies from a set.
    auto it = std::lower_bound(drumKeys_.begin(), drumKeys_.end(), row.key);
    if (it == drumKeys_.end() || *it != row.key)
        return std::nullopt;
    // The lowest key at the bottom of the lane, as pitches rise upwards.
    const auto fromBottom = static_cast<int>(it - drumKeys_.begin());
    // For keys 36, 38 and 42, key 42 has fromBottom 2 and fromTop 0, and key 36 has fromTop 2.
    const int fromTop = static_cast<int>(drumKeys_.size()) - 1 - fromBottom;
    return static_cast<double>(DrumLaneTop() + fromTop * metrics_.rowHeight);
}

// The reverse of RowTop: with 71 on top and rows of 7 pixels, y = 10 falls in row 1, pitch 70.
std::optional<RollRow> RollLayout::RowAt(double contentY) const {
    if (contentY < 0)
        return std::nullopt;
    const int h = metrics_.rowHeight;
    if (contentY < MelodicRows() * h)
        return RollRow{false, static_cast<std::uint8_t>(highPitch_ - static_cast<int>(contentY) / h)};
    const double inLane = contentY - DrumLaneTop();
    // The gap between the pitches and the drum lane belongs to no row.
    if (inLane < 0)
        return std::nullopt;
    const int fromTop = static_cast<int>(inLane) / h;
    const int fromBottom = static_cast<int>(drumKeys_.size()) - 1 - fromTop;
    // Catches points below the last drum row, and each point when there are no drum keys, since
    // the count from the bottom then starts at -1.
    if (fromBottom < 0)
        return std::nullopt;
    return RollRow{true, drumKeys_[fromBottom]};
}

std::optional<RollRect> RollLayout::NoteRect(const RollPart& part, const RollNote& note) const {
    const auto top = RowTop({part.drum, note.pitch});
    if (!top)
        return std::nullopt;
    const double x = XOfMs(note.startMs);
    // A very short note would otherwise shrink to nothing at low zoom and could be neither seen
    // nor hit.
    const double width = std::max(1.0, XOfMs(note.endMs) - x);
    return RollRect{x, *top, width, static_cast<double>(metrics_.rowHeight)};
}

double RollLayout::ContentWidth() const {
    return XOfMs(endMs_ + kTailMs);
}

double RollLayout::ContentHeight() const {
    const double melodic = MelodicRows() * metrics_.rowHeight;
    // Without drum keys there is no lane, so the gap is left out as well.
    if (drumKeys_.empty())
        return melodic;
    return DrumLaneTop() + static_cast<double>(drumKeys_.size() * metrics_.rowHeight);
}

// ContentX undoes this: with a keyboard of 44 and a scroll of 30, content 100 is widget 114, and
// 114 - 44 + 30 is 100 again.
double RollLayout::WidgetX(double contentX, const RollViewport& view) const {
    return metrics_.keyboardWidth + contentX - view.scrollX;
}

double RollLayout::WidgetY(double contentY, const RollViewport& view) const {
    return metrics_.timeStripHeight + contentY - view.scrollY;
}

double RollLayout::ContentX(double widgetX, const RollViewport& view) const {
    return widgetX - metrics_.keyboardWidth + view.scrollX;
}

double RollLayout::ContentY(double widgetY, const RollViewport& view) const {
    return widgetY - metrics_.timeStripHeight + view.scrollY;
}

double RollLayout::NoteAreaWidth(const RollViewport& view) const {
    // A widget narrower than the keyboard strip has an empty note area, not a negative one.
    return std::max(0, view.width - metrics_.keyboardWidth);
}

double RollLayout::NoteAreaHeight(const RollViewport& view) const {
    return std::max(0, view.height - metrics_.timeStripHeight);
}

double RollLayout::FirstVisibleMs(const RollViewport& view) const {
    return MsOfX(view.scrollX);
}

double RollLayout::LastVisibleMs(const RollViewport& view) const {
    return MsOfX(view.scrollX + NoteAreaWidth(view));
}

std::optional<double> RollLayout::TimeStripMs(double widgetX, double widgetY,
                                              const RollViewport& view) const {
    if (widgetY < 0 || widgetY >= metrics_.timeStripHeight || widgetX < metrics_.keyboardWidth ||
        widgetX >= view.width)
        return std::nullopt;
    return std::max(0.0, MsOfX(ContentX(widgetX, view)));
}

int FittingRowHeight(const RollScene& scene, double noteAreaHeight, int laneGap) {
    // The pitch range includes both ends, and each drum key adds a row of its own.
    const int rows = scene.highPitch - scene.lowPitch + 1 + static_cast<int>(scene.drumKeys.size());
    const double room = noteAreaHeight - (scene.drumKeys.empty() ? 0 : laneGap);
    // The cast rounds down so that the rows fit the room: 24 pitches and 3 drum keys in 300 pixels
    // with a gap of 12 give 288 / 27, so 10. Only the lower limit can make them overflow.
    return std::clamp(static_cast<int>(room / rows), kMinRowHeight, kMaxRowHeight);
}

std::vector<int> DrawOrder(const RollScene& scene) {
    std::vector<int> order;
    for (const RollPart& part : scene.parts)
        if (part.status == TrackStatus::Written && part.index != scene.currentPart)
            order.push_back(part.index);
    // The current part is added only if it has a track, so the order can be empty.
    if (scene.parts[scene.currentPart].status == TrackStatus::Written)
        order.push_back(scene.currentPart);
    return order;
}

// Turns the point into a row and a short time window, lets each part's time index supply
// candidates, and settles the hit with the same rectangles NoteRect gives for drawing.
std::optional<RollHit> HitTest(const RollScene& scene, const RollLayout& layout, const RollViewport& view,
                               double widgetX, double widgetY) {
    // Notes scrolled beneath the two strips must not be hit through them.
    if (widgetX < layout.Metrics().keyboardWidth || widgetY < layout.Metrics().timeStripHeight)
        return std::nullopt;
    const double x = layout.ContentX(widgetX, view);
    const double y = layout.ContentY(widgetY, view);
    const auto row = layout.RowAt(y);
    if (!row)
        return std::nullopt;
    // Notes are at least a pixel wide: look a pixel either side of the time under the point.
    const double from = layout.MsOfX(x - 1.0);
    const double to = layout.MsOfX(x + 1.0);
    const std::vector<int> order = DrawOrder(scene);
    // Backwards through the drawing order, so the first part with a hit is the one on top.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const RollPart& part = scene.parts[*it];
        // Drum and melodic parts can use the same key number, so the key alone does not identify
        // the row.
        if (part.drum != row->drum)
            continue;
        std::optional<std::size_t> top;
        part.timeIndex.ForEachInWindow(part.notes, from, to, [&](std::size_t n) {
            const RollNote& note = part.notes[n];
            const auto rect = layout.NoteRect(part, note);
            // Later notes of a part are drawn over earlier ones.
            if (note.pitch == row->key && rect && rect->Contains(x, y) && (!top || n > *top))
                top = n;
        });
        if (top)
            return RollHit{part.index, *top};
    }
    return std::nullopt;
}

// Each step multiplies: from 80, two steps in give 125 and one step out gives 64.
double ZoomedPixelsPerSecond(double pixelsPerSecond, int steps) {
    return std::clamp(pixelsPerSecond * std::pow(kZoomStep, steps), kMinPixelsPerSecond, kMaxPixelsPerSecond);
}

// Finds the time under the anchor in the old layout, then scrolls so that the new layout puts it
// there. With the keyboard at 44, an anchor at 204 and no scroll, 80 pixels per second means 2000
// ms; at 100 that time lies at 200, so the scroll becomes 200 - 160 = 40. Near the start the limit
// of 0 wins and the anchor may shift.
double ScrollXAfterZoom(const RollLayout& before, const RollLayout& after, const RollViewport& view,
                        double anchorWidgetX) {
    const double ms = before.MsOfX(before.ContentX(anchorWidgetX, view));
    return std::max(0.0, after.XOfMs(ms) - (anchorWidgetX - after.Metrics().keyboardWidth));
}

double ScrollXToFollow(double cursorContentX, double scrollX, double noteAreaWidth) {
    // Also fails for a cursor left of the view, as after a jump back. With a width of 1000 and no
    // scroll, a cursor at 901 moves the scroll to 801.
    if (cursorContentX >= scrollX && cursorContentX <= scrollX + noteAreaWidth * 0.9)
        return scrollX;
    return std::max(0.0, cursorContentX - noteAreaWidth * 0.1);
}

double TimeMarkStepMs(double pixelsPerSecond) {
    // At 80 pixels per second, 500 ms spans only 40 pixels and 1000 ms spans 80, so marks come
    // every second.
    for (double step : kMarkStepsMs)
        if (step * pixelsPerSecond / 1000.0 >= kMinMarkSpacing)
            return step;
    return std::end(kMarkStepsMs)[-1];
}

std::string TimeMarkLabel(double ms, double stepMs) {
    const bool tenths = stepMs < 1000.0;
    // Rounded to tenths before splitting, so that 59960 ms carries into the minutes as "1:00.0"
    // and never shows sixty seconds.
    const long long tenthsTotal = std::llround(std::max(0.0, ms) / 100.0);
    const long long seconds = tenthsTotal / 10;
    char text[32];
    if (tenths)
        std::snprintf(text, sizeof text, "%lld:%02lld.%lld", seconds / 60, seconds % 60, tenthsTotal % 10);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

std::string SecondsText(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f 秒", ms / 1000.0);
    return text;
}

// The key must not be negative, because the remainder indexes the table. Key 0 gives "C-1" and 127
// gives "G9".
std::string PitchName(int key) {
    static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return kNames[key % 12] + std::to_string(key / 12 - 1);
}

std::string NoteTooltip(const RollPart& part, const RollNote& note) {
    std::string pitch = PitchName(note.pitch);
    // Drum keys select sounds, so the raw key number is shown beside the pitch name.
    if (part.drum)
        pitch += " (ドラム " + std::to_string(note.pitch) + ")";
    return part.tabName + "\n" + pitch + "\n開始 " + SecondsText(note.startMs) + "\n長さ " +
           SecondsText(note.endMs - note.startMs);
}

} // namespace zezi
