// The current part's instrument and text in; its error rows with the score box positions of their spans out.
#include "ui/ErrorMarks.h"

#include <algorithm>

namespace zezi {

std::vector<ErrorMark> ComputeErrorMarks(CErrorRowsCheck& check, int instrument,
                                         const std::string& cp932Text) {
    std::vector<ErrorRow> rows = check.Run(instrument, cp932Text);

    // Ends are not in ascending order like starts: map every offset in one sorted pass.
    std::vector<std::uint32_t> offsets;
    offsets.reserve(rows.size() * 2);
    for (const ErrorRow& row : rows) {
        offsets.push_back(row.start);
        offsets.push_back(row.end);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<int> positions(offsets.size());
    TextPlaceWalker walker(check.CheckedText());
    for (std::size_t i = 0; i < offsets.size(); ++i)
        positions[i] = walker.PlaceOf(offsets[i]).position;
    const auto positionOf = [&](std::uint32_t offset) {
        return positions[std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin()];
    };

    std::vector<ErrorMark> marks;
    marks.reserve(rows.size());
    for (ErrorRow& row : rows) {
        ErrorMark mark;
        if (row.hasPosition) {
            mark.boxStart = positionOf(row.start);
            mark.boxEnd = positionOf(row.end);
        }
        mark.row = std::move(row);
        marks.push_back(std::move(mark));
    }
    return marks;
}

CErrorMarks::CErrorMarks(Part part, Apply apply, QObject* parent)
    : QObject(parent), part_(std::move(part)), apply_(std::move(apply)) {
    worker_.setMaxThreadCount(1); // one check at a time on the one converter
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CErrorMarks::Start);
}

CErrorMarks::~CErrorMarks() {
    // The running check uses the converter and posts to this object: let it finish first.
    worker_.waitForDone();
}

void CErrorMarks::Schedule(int delayMs) {
    ++generation_;
    timer_.start(delayMs);
}

void CErrorMarks::Start() {
    const unsigned generation = generation_;
    worker_.start([this, generation, part = part_()] {
        if (generation != generation_)
            return; // a newer change has its own check queued: skip the backlog
        std::vector<ErrorMark> marks = ComputeErrorMarks(check_, part.first, part.second);
        QMetaObject::invokeMethod(
            this,
            [this, generation, marks = std::move(marks)] {
                if (generation == generation_)
                    apply_(marks);
            },
            Qt::QueuedConnection);
    });
}

} // namespace zezi
