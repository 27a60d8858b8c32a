// Conversion benchmarks: generated dense parts in; time per conversion and resident memory out.
#include "engine/CScoreConverter.h"
#include "engine/ConverterInput.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace zezi {

namespace {

// A small deterministic generator, so every run converts the same texts.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next(std::uint32_t bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    std::uint32_t state_;
};

const char* const kLetters[] = {"C", "D", "E", "F", "G", "A", "B", "c", "d", "e", "f", "g", "a", "b"};
const char* const kAccidentals[] = {"", "", "", "^", "_", "="};
const char* const kOctaves[] = {"", "", "", "'", ","};
const char* const kLengths[] = {"", "", "2", "/2", "3/2", "/", "3"};
const char* const kDynamics[] = {"", "", "", "~", "."};
const char* const kFields[] = {"<K:G>",   "<K:Bb>", "<K:C>",  "<L:1/8>", "<L:1/4>",
                               "<Q:132>", "<Q:96>", "<V:90>", "<v:80>",  "<v:100>"};

// Appends one note: accidental, letter, octave mark, length, dynamic mark (each part optional
// but the letter). Every draw is its own statement, so the text does not depend on the compiler.
void AppendNote(std::string& out, Lcg& r) {
    out += kAccidentals[r.Next(6)];
    out += kLetters[r.Next(14)];
    out += kOctaves[r.Next(5)];
    out += kLengths[r.Next(7)];
    out += kDynamics[r.Next(5)];
}

// One block of about `size` bytes mixing every construct of the dialect.
std::string Block(Lcg& r, std::size_t size) {
    std::string body;
    while (body.size() + 24 < size) {
        const std::uint32_t pick = r.Next(20);
        if (pick < 9) {
            AppendNote(body, r);
        } else if (pick < 11) { // a tied pair of the same pitch
            const char* letter = kLetters[r.Next(14)];
            body += letter;
            body += kLengths[r.Next(7)];
            body += "-";
            body += letter;
        } else if (pick < 13) {
            body += "[";
            for (int k = 0; k < 3; ++k)
                AppendNote(body, r);
            body += "]";
            body += kLengths[r.Next(3)];
        } else if (pick < 15) {
            body += "(3";
            for (int k = 0; k < 3; ++k)
                AppendNote(body, r);
        } else if (pick == 15) {
            body += "(5";
            for (int k = 0; k < 5; ++k)
                AppendNote(body, r);
        } else if (pick == 16) {
            body += "z";
            body += kLengths[r.Next(7)];
        } else if (pick == 17) {
            body += kFields[r.Next(10)];
        } else {
            body += "|";
        }
        if (r.Next(3) == 0)
            body += " ";
        if (r.Next(40) == 0)
            body += "\n";
    }
    return body;
}

// A two-block part of exactly 20,000 bytes (the converted maximum).
std::string DensePart(std::uint32_t seed) {
    Lcg r(seed);
    std::string text = "{";
    text += Block(r, kMaxScoreText / 2 - 2);
    text += "}\n{";
    text += Block(r, kMaxScoreText - text.size() - 1);
    text += "}";
    text.resize(kMaxScoreText, ' ');
    return text;
}

std::unique_ptr<PartInput> InputFor(const std::string& text, std::int16_t instrument) {
    auto input = std::make_unique<PartInput>();
    FillConverterInput(*input, instrument, text);
    return input;
}

ConvResult ConvertOnce(CScoreConverter& converter, const PartInput& input) {
    converter.Reset();
    converter.SetInput(&input);
    return converter.Convert();
}

constexpr int kParts = 18;

// Resident set size in bytes, from the second field of /proc/self/statm.
double ResidentBytes() {
    long size = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// What 18 freshly constructed converters (the workspace's) add to the resident memory. Registered
// first, so that it runs in a fresh process as at start-up: later, memory freed by other runs is
// reused and the figure depends on what ran before.
void BM_ResidentMemoryOfEighteenConverters(benchmark::State& state) {
    double added = 0;
    for (auto _ : state) {
        const double before = ResidentBytes();
        std::vector<std::unique_ptr<CScoreConverter>> converters;
        for (int i = 0; i < kParts; ++i)
            converters.push_back(std::make_unique<CScoreConverter>());
        added = ResidentBytes() - before;
        benchmark::DoNotOptimize(converters.data());
    }
    state.counters["rss_MB"] = added / (1024.0 * 1024.0);
    state.counters["per_converter_kB"] = added / kParts / 1024.0;
}
BENCHMARK(BM_ResidentMemoryOfEighteenConverters)->Iterations(1);

// The same after each converter has converted one dense part (pages it touched stay resident).
void BM_ResidentMemoryAfterConverting(benchmark::State& state) {
    double added = 0;
    for (auto _ : state) {
        const double before = ResidentBytes();
        std::vector<std::unique_ptr<CScoreConverter>> converters;
        for (int i = 0; i < kParts; ++i) {
            converters.push_back(std::make_unique<CScoreConverter>());
            const auto input = InputFor(DensePart(100 + i), 0);
            ConvertOnce(*converters.back(), *input);
        }
        added = ResidentBytes() - before;
        benchmark::DoNotOptimize(converters.data());
    }
    state.counters["rss_MB"] = added / (1024.0 * 1024.0);
}
BENCHMARK(BM_ResidentMemoryAfterConverting)->Iterations(1);

void BM_ConvertDensePart(benchmark::State& state) {
    const auto input = InputFor(DensePart(1), 0);
    auto converter = std::make_unique<CScoreConverter>();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertOnce(*converter, *input));
    state.counters["events"] = converter->GetEventList().count;
    state.counters["spans"] = static_cast<double>(converter->Errors().Count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxScoreText);
}
BENCHMARK(BM_ConvertDensePart)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A fresh converter's first dense part, as each CLI worker converts it: the conversion plus the
// first touch of its arrays (compare BM_ConvertDensePart, which reuses one converter).
void BM_FirstConversionOfAFreshConverter(benchmark::State& state) {
    const auto input = InputFor(DensePart(1), 0);
    for (auto _ : state) {
        auto converter = std::make_unique<CScoreConverter>();
        benchmark::DoNotOptimize(ConvertOnce(*converter, *input));
    }
}
BENCHMARK(BM_FirstConversionOfAFreshConverter)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ConvertEighteenParts(benchmark::State& state) {
    std::vector<std::unique_ptr<PartInput>> inputs;
    std::vector<std::unique_ptr<CScoreConverter>> converters;
    for (int i = 0; i < kParts; ++i) {
        inputs.push_back(InputFor(DensePart(100 + i), static_cast<std::int16_t>(i % 3 == 0 ? 300 + i : i)));
        converters.push_back(std::make_unique<CScoreConverter>());
    }
    for (auto _ : state) {
        for (int i = 0; i < kParts; ++i)
            benchmark::DoNotOptimize(ConvertOnce(*converters[i], *inputs[i]));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kParts * kMaxScoreText);
}
BENCHMARK(BM_ConvertEighteenParts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Eighteen conversions as in BM_ConvertEighteenParts, on 18 converters or one, of the 18 texts or
// of the first one 18 times: tells what the converters' own memory costs from what converting the
// same text again and again gains (the branch predictor learns a text it sees over and over).
void BM_EighteenConversions(benchmark::State& state) {
    const auto converterCount = static_cast<std::size_t>(state.range(0));
    const auto textCount = static_cast<std::size_t>(state.range(1));
    std::vector<std::unique_ptr<PartInput>> inputs;
    std::vector<std::unique_ptr<CScoreConverter>> converters;
    for (std::size_t i = 0; i < textCount; ++i)
        inputs.push_back(InputFor(DensePart(100 + static_cast<std::uint32_t>(i)),
                                  static_cast<std::int16_t>(i % 3 == 0 ? 300 + i : i)));
    for (std::size_t i = 0; i < converterCount; ++i)
        converters.push_back(std::make_unique<CScoreConverter>());
    for (auto _ : state) {
        for (std::size_t i = 0; i < kParts; ++i)
            benchmark::DoNotOptimize(ConvertOnce(*converters[i % converterCount], *inputs[i % textCount]));
    }
}
BENCHMARK(BM_EighteenConversions)
    ->ArgNames({"converters", "texts"})
    ->ArgsProduct({{kParts, 1}, {kParts, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Real tunes, when ZEZI_CORPUS_DIR names a folder of NAME.abc files (read in place, never copied):
// every tune converted once per iteration, as the General MIDI piano.
void BM_ConvertCorpus(benchmark::State& state) {
    const char* dir = std::getenv("ZEZI_CORPUS_DIR");
    if (dir == nullptr || !std::filesystem::is_directory(dir)) {
        state.SkipWithError("set ZEZI_CORPUS_DIR to a folder of .abc tunes");
        for (auto _ : state) {
        }
        return;
    }
    std::vector<std::unique_ptr<PartInput>> inputs;
    double bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".abc" || name.find(".std.") != std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes += static_cast<double>(text.size());
        inputs.push_back(InputFor(text, 0));
    }
    auto converter = std::make_unique<CScoreConverter>();
    for (auto _ : state) {
        for (const auto& input : inputs)
            benchmark::DoNotOptimize(ConvertOnce(*converter, *input));
    }
    state.counters["tunes"] = static_cast<double>(inputs.size());
    state.counters["mean_bytes"] = inputs.empty() ? 0 : bytes / static_cast<double>(inputs.size());
    state.counters["per_tune"] =
        benchmark::Counter(static_cast<double>(inputs.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertCorpus)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
