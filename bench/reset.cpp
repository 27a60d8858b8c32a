// Reset benchmarks: converters after small or full parts in; the time of Reset and of a small cycle out.
#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace zezi {

namespace {

std::unique_ptr<PartInput> InputOf(const std::string& text) {
    auto input = std::make_unique<PartInput>();
    FillConverterInput(*input, 0, text);
    return input;
}

std::string Repeat(const std::string& piece, std::size_t size) {
    std::string out;
    while (out.size() + piece.size() <= size)
        out += piece;
    return out;
}

// Reset after converting a part of range(0) bytes; the conversion itself is not timed.
void BM_ResetAfterConverting(benchmark::State& state) {
    const auto input =
        InputOf(Repeat("<K:G>C D E F|[CEG]2 (3abc z2 ", static_cast<std::size_t>(state.range(0))));
    auto converter = std::make_unique<CScoreConverter>();
    for (auto _ : state) {
        state.PauseTiming();
        converter->SetInput(input.get());
        converter->Convert();
        state.ResumeTiming();
        converter->Reset();
    }
}
BENCHMARK(BM_ResetAfterConverting)->Arg(0)->Arg(40)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The whole cycle the workspace runs for a small part: Reset, SetInput, Convert.
void BM_SmallPartCycle(benchmark::State& state) {
    const auto input = InputOf("<Q:120> C D E F | G2 G2 |");
    auto converter = std::make_unique<CScoreConverter>();
    for (auto _ : state) {
        converter->Reset();
        converter->SetInput(input.get());
        benchmark::DoNotOptimize(converter->Convert());
    }
}
BENCHMARK(BM_SmallPartCycle)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
