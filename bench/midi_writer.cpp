// Eighteen converted dense parts in; the time to build their Standard MIDI File in memory out.
#include "DenseWorkspace.h"
#include "output/MidiFileWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zezi {

namespace {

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

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
