// Eighteen converted dense parts in; the time to build their Standard MIDI File in memory out.
#include "output/MidiFileWriter.h"
#include "output/WorkspaceConversion.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// A dense part of just under 20,000 bytes: eighth notes, chords and rests.
std::string DenseText(int seed) {
    static const char* const units[] = {"C D E F | ",       "G A B c | ",         "cdef gabc' | ",
                                        "[CEG]2 [DFA]2 | ", "e/2f/2g/2a/2 b2 | ", "z C2 E | ",
                                        "A,B,CD EFGA | "};
    std::string text = "<L:1/8> <Q:150> <K:C>\r\n";
    for (int i = seed;; ++i) {
        std::string unit = units[i % 7];
        if (text.size() + unit.size() > 20000)
            break;
        text += unit;
    }
    return text;
}

class NoWindow : public IWindowOps {
public:
    void RefreshCaption() override {}
    void SetSelectedTab(int) override {}
    int SelectedTab() const override { return 0; }
    void ShowCurrentPart() override {}
    void EnableEditItem(int, bool) override {}
    void SetIncludeBox(bool) override {}
    void SetTabNameBox(const std::string&) override {}
    void SetScoreBoxText(const std::string&) override {}
    void SelectScoreBytes(unsigned, unsigned) override {}
    void SetScoreSelection(int, int) override {}
    int MessageBox(const std::string&, const std::string&, MsgIcon, MsgButtons) override { return ANSWER_OK; }
    std::optional<FileChoice> FileDialog(const FileDialogRequest&) override { return std::nullopt; }
};

void BM_BuildMidiFile(benchmark::State& state) {
    auto workspace = std::make_unique<CPartWorkspace>();
    NoWindow window;
    for (int i = 0; i < kPartCount; ++i) {
        CPartRecord& part = workspace->Part(i);
        part.History.ResetTo(DenseText(i));
        part.Session = 1;
        part.Program = i == 17 ? 200 : 0;
    }
    ConvertWorkspace(*workspace, window);
    std::size_t bytes = 0;
    for (auto _ : state) {
        MidiBytes file = BuildMidiFile(*workspace);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BuildMidiFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
