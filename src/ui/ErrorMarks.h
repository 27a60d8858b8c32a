// The current part's instrument and text in; its error rows with the score box positions of their spans out.
#pragma once

#include "output/ErrorRows.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zezi {

// An error row with its span as score box positions (rows with a position only).
struct ErrorMark {
    ErrorRow row;
    int boxStart = 0;
    int boxEnd = 0;
};

// Converts the text with check and maps the spans of its rows to score box positions.
std::vector<ErrorMark> ComputeErrorMarks(CErrorRowsCheck& check, int instrument,
                                         const std::string& cp932Text);

// Keeps the marks of the current part up to date: a change schedules a check, which runs on a
// thread of its own with a converter of its own (playback's converters and the error check's are
// never touched), so typing never waits for a conversion. Results that arrive after a newer
// change are dropped.
class CErrorMarks : public QObject {
public:
    using Part = std::function<std::pair<int, std::string>()>; // the instrument and text to check
    using Apply = std::function<void(const std::vector<ErrorMark>&)>;

    CErrorMarks(Part part, Apply apply, QObject* parent = nullptr);
    ~CErrorMarks() override;

    // The text or the instrument changed: check again after delayMs, unless another change comes first.
    void Schedule(int delayMs);

    // How long after the last keystroke the marks are made.
    static constexpr int kTypingDelayMs = 150;

private:
    void Start();

    Part part_;
    Apply apply_;
    QTimer timer_;
    std::atomic<unsigned> generation_ = 0; // counts changes; only the newest change is checked and applied
    CErrorRowsCheck check_;                // used by the worker thread only
    QThreadPool worker_;
};

} // namespace zezi
