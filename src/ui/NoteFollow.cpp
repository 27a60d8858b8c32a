// The current part's note table and the playback position in; its sounding notes lit in the score box, kept
// in sight, out.
#include "ui/NoteFollow.h"

#include "ui/CScoreBox.h"
#include "ui/ScoreText.h"

#include <QScrollBar>
#include <QTextBlock>

namespace zezi {

CNoteFollower::CNoteFollower(CScoreBox& box) : box_(box) {
    // Actions are what the user does to the scroll bar (drags, clicks, the wheel); moves the
    // program makes are not.
    QObject::connect(box_.verticalScrollBar(), &QAbstractSlider::actionTriggered, &guard_, [this] {
        if (!scrolling_)
            sinceUserScroll_.start();
    });
}

const std::vector<int>& CNoteFollower::PositionsOf(const std::string& text) {
    if (positions_.empty() || text != positionsText_) {
        positionsText_ = text;
        positions_ = BoxPositionsOfBytes(text);
    }
    return positions_;
}

void CNoteFollower::Show(const CPartRecord& part, int ms) {
    std::vector<ByteRange> sounding = SoundingNotes(part, ms);
    // Unchanged, unless the box lost them to new text.
    if (&part == litPart_ && sounding == lit_ && (lit_.empty() || !box_.LitRanges().empty()))
        return;
    litPart_ = &part;
    lit_ = std::move(sounding);
    const std::vector<int>& positions = PositionsOf(part.Text());
    const auto at = [&](std::uint32_t byte) {
        return positions[std::min<std::size_t>(byte, positions.size() - 1)];
    };
    std::vector<std::pair<int, int>> ranges;
    for (const ByteRange& range : lit_)
        ranges.emplace_back(at(range.start), at(range.end));
    box_.SetLitRanges(ranges);
    if (!lit_.empty())
        ScrollIntoSight(at(lit_.front().start));
}

void CNoteFollower::Clear() {
    litPart_ = nullptr;
    lit_.clear();
    box_.SetLitRanges({});
}

// Moves the scroll bar, never the cursor: the note's line goes a third of the way down the box.
void CNoteFollower::ScrollIntoSight(int position) {
    if (sinceUserScroll_.isValid() && sinceUserScroll_.elapsed() < kUserScrollPauseMs)
        return;
    QTextCursor cursor(box_.document());
    cursor.setPosition(position);
    const int lineHeight = qMax(1, box_.fontMetrics().lineSpacing());
    QScrollBar* bar = box_.verticalScrollBar();
    scrolling_ = true;
    // Lines below the box are laid out only as they come into view, so their place is an
    // estimate at first: a few steps bring the note there.
    for (int step = 0; step < 4; ++step) {
        const QRect note = box_.cursorRect(cursor);
        const QRect view = box_.viewport()->rect();
        if (note.top() >= view.top() && note.bottom() <= view.bottom())
            break;
        const int before = bar->value();
        bar->setValue(before + (note.top() - view.height() / 3) / lineHeight);
        if (bar->value() == before)
            break;
    }
    scrolling_ = false;
}

} // namespace zezi
