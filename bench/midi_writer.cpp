// Eighteen converted dense parts in; the time to build their Standard MIDI File in memory, or
// their tracks apart at two tempos, out.
#include "DenseWorkspace.h"
#include "output/MidiFileWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace zezi {

namespace {

// The dense workspace at `tempo` quarter notes a minute. At 150 every delta is a whole number of
// ticks; at 140 most are not, and the fractions carry from event to event.
std::unique_ptr<CPartWorkspace> DenseWorkspaceAt(std::int64_t tempo) {
    auto workspace = DenseWorkspace();
    if (tempo == 150)
        return workspace;
    for (int i = 0; i < kPartCount; ++i) {
        CPartRecord& part = workspace->Part(i);
        std::string text = part.Text();
        text.replace(text.find("<Q:150>"), 7, "<Q:" + std::to_string(tempo) + ">");
        part.History.ResetTo(text);
        part.NeedsConversion = 1;
    }
    ConvertChangedParts(*workspace);
    return workspace;
}

void BM_BuildMidiFile(benchmark::State& state) {
    auto workspace = DenseWorkspace();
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

// The same tracks as the command line writes them: each into a buffer of its own.
void BM_WriteTracksApart(benchmark::State& state) {
    auto workspace = DenseWorkspaceAt(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<MidiBytes> tracks;
        for (CPartRecord* part : PrepareTracks(*workspace))
            WriteTrack(tracks.emplace_back(), *part);
        bytes = 0;
        for (const MidiBytes& track : tracks)
            bytes += track.size();
        benchmark::DoNotOptimize(tracks.data());
    }
    state.counters["track_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteTracksApart)->Arg(150)->Arg(140)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
