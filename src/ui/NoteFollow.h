// The current part's note table and the playback position in; its sounding notes lit in the score box, kept
// in sight, out.
#pragma once

#include "output/PracticeWindow.h"
#include "workspace/CPartRecord.h"

#include <QElapsedTimer>
#include <QObject>

#include <string>
#include <vector>

namespace zezi {

class CScoreBox;

// After the user scrolls the box, it is not scrolled to the notes for this long.
inline constexpr int kUserScrollPauseMs = 3000;

class CNoteFollower {
public:
    explicit CNoteFollower(CScoreBox& box);

    // Lights the notes of the part (the one the box shows) sounding at the performance time ms
    // and scrolls the first of them into sight, unless the user scrolled lately.
    void Show(const CPartRecord& part, int ms);
    // No note lit (also after the box was given another text).
    void Clear();

private:
    void ScrollIntoSight(int position);
    // Box positions of the text's bytes, computed again only when the text changes.
    const std::vector<int>& PositionsOf(const std::string& text);

    CScoreBox& box_;
    std::string positionsText_;
    std::vector<int> positions_;
    const CPartRecord* litPart_ = nullptr;
    std::vector<ByteRange> lit_;
    QElapsedTimer sinceUserScroll_; // invalid until the user scrolls
    bool scrolling_ = false;
    QObject guard_; // last, so that it goes first: its connection never outlives the follower
};

} // namespace zezi
