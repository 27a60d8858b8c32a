// Keystroke benchmarks: a 2 MB score in the main window or the workspace in; the time of one key and the
// history's growth out.
#include "BenchApp.h"
#include "ui/CDiduVavuzDlg.h"
#include "ui/CScoreBox.h"
#include "workspace/CPartWorkspace.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zezi {

namespace {

// Score lines with CR LF ends and double-byte text (a comment in Japanese), repeated to size.
std::string Score(std::size_t size) {
    const std::string line = "CDEF GABc|dcBA GFED|[CEG]2 (3abc z2|\r\n"
                             "% \x83\x81\x83\x8d\x83\x66\x83\x42\r\n";
    std::string out = "X:1\r\nK:C\r\n";
    while (out.size() + line.size() <= size)
        out += line;
    return out;
}

std::size_t StoredBytes(const CEditHistory& history) {
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < history.EntryCount(); ++i)
        bytes += history.Entry(i).removed.size() + history.Entry(i).inserted.size() + sizeof(HistoryEntry);
    return bytes;
}

// One key typed into the middle of a 2 MB score in the real window: the box applies the change to
// its bytes and the part's history records it.
void BM_KeyInTheScoreBox(benchmark::State& state) {
    BenchApp();
    CDiduVavuzDlg window("");
    window.OnInitDialog();
    window.Workspace().ApplyLoadedText(Score(2 << 20));
    window.ShowCurrentPart();
    CScoreBox* box = window.ScoreBox();
    box->SetSelection(box->document()->characterCount() / 2, box->document()->characterCount() / 2);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
    }
    const CEditHistory& history = window.Workspace().Current().History;
    state.counters["history_bytes_per_key"] =
        static_cast<double>(StoredBytes(history)) / static_cast<double>(history.EntryCount());
}
BENCHMARK(BM_KeyInTheScoreBox)->Unit(benchmark::kMillisecond);

// The workspace's share of the same key: the edit recorded in a 2 MB part.
void BM_RecordEditIn2MBPart(benchmark::State& state) {
    CPartWorkspace ws;
    ws.ApplyLoadedText(Score(2 << 20));
    std::size_t position = ws.CurrentText().size() / 2;
    for (auto _ : state) {
        ws.RecordEdit({0, 0}, TextEdit{position, 0, "a"});
        ++position;
    }
    state.counters["history_bytes_per_key"] = static_cast<double>(StoredBytes(ws.Current().History)) /
                                              static_cast<double>(ws.Current().History.EntryCount());
}
BENCHMARK(BM_RecordEditIn2MBPart)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
