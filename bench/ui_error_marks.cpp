// Error marks on a 20,000-byte part: the part in; the time of one check and from a keystroke to its marks
// out.
#include "BenchApp.h"
#include "files/Cp932.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CErrorListPanel.h"
#include "ui/CScoreBox.h"
#include "ui/ErrorMarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zezi {

namespace {

// A part as players write them: lines of notes, fields and chords, a comment in Japanese now
// and then, and a line with a fault every faultEvery lines; cut at a line end below 20,000 bytes.
// The first line is empty. faultEvery 0: nothing but faults.
std::string TwentyKilobytePart(int faultEvery) {
    std::string text = "\r\n"; // the keystrokes go into this empty first line
    if (faultEvery == 0) {     // nothing but faults, in lines of 39
        std::string faults;
        for (int i = 0; i < 39; ++i)
            faults += i == 0 ? "H" : " H";
        faults += "\r\n";
        while (text.size() + faults.size() <= 20000)
            text += faults;
        return text;
    }
    const char* const lines[] = {
        "<Q:129> <L:1/4> <K:G> e d2 B A3/2 B/2 c B2 G A2 e d2 B A3/2",
        "B/2 c B =F G2 e d2 B A3/2 B/2 c B2 G A2 e d2 [CEG]2 [DFA]2",
        "B A3/2 B/2 c B =F G2 e g2 e =f2 d c2 A =F2 e (3cde f2",
        "g2 e =f2 d c A G2 e g2 e =f2 d c2 A =F2 e <V:90> g2 z",
    };
    const std::string comment = Utf8ToCp932("% 二番の繰り返し");
    for (int n = 0;; ++n) {
        std::string line = n % faultEvery == faultEvery - 1 ? std::string("c d H e f g a b")
                           : n % 10 == 5                    ? comment
                                                            : lines[n % 4];
        line += "\r\n";
        if (text.size() + line.size() > 20000)
            return text;
        text += line;
    }
}

// Runs the event loop until done() holds, waking for each event (no polling interval).
template <class Done> void WaitUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The work the check thread does for one change: convert, list the rows, map the spans.
void BM_ComputeMarksOfTwentyKilobytes(benchmark::State& state) {
    const std::string text = TwentyKilobytePart(static_cast<int>(state.range(0)));
    CErrorRowsCheck check;
    std::size_t marks = 0;
    for (auto _ : state)
        marks = ComputeErrorMarks(check, 0, text).size();
    state.counters["marks"] = static_cast<double>(marks);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ComputeMarksOfTwentyKilobytes)->Arg(20)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Argument: a line with a fault every that many lines (20 as in a part being written, 1 for a
// part full of faults, 0 for nothing but faults).
// The real window: a key typed at the start of the part (alternately a fault and Backspace)
// until its marks are in the box and the list, through the 150 ms wait. key_ms is how long the
// keystroke itself keeps the window busy; after_wait_ms is what the marks take beyond the wait.
void BM_KeystrokeToMarks(benchmark::State& state) {
    BenchApp();
    QTemporaryDir folder;
    if (!folder.isValid()) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    CDiduVavuzDlg window(folder.filePath("Didu_Vavuz.ini").toStdString());
    window.OnInitDialog();
    window.show();
    const std::string text = TwentyKilobytePart(static_cast<int>(state.range(0)));
    window.Workspace().ApplyLoadedText(text);
    window.ShowCurrentPart();
    CScoreBox* box = window.ScoreBox();
    WaitUntil([&] { return box->MarkCount() > 0; });
    box->setFocus();
    box->SetSelection(0, 0);

    double keyMs = 0, totalMs = 0;
    bool fault = true;
    for (auto _ : state) {
        const int expected = box->MarkCount() + (fault ? 1 : -1);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(box, fault ? Qt::Key_H : Qt::Key_Backspace);
        const double key = clock.nsecsElapsed() / 1e6;
        WaitUntil([&] { return box->MarkCount() == expected; });
        const double total = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(total / 1000);
        keyMs += key;
        totalMs += total;
        fault = !fault;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["key_ms"] = keyMs / n;
    state.counters["after_wait_ms"] = totalMs / n - CErrorMarks::kTypingDelayMs;
    state.counters["marks"] = box->MarkCount();
}
BENCHMARK(BM_KeystrokeToMarks)
    ->Arg(20)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
