// A short part, the playback controller and FluidSynth's file output in; the time from F11 to sound out.
//
// The file output writes in real time from the moment it opens, so the first audible sample's
// place in the WAV file, plus the time F11 took until the output was open, is when the sound
// came; the file's own lead-in (the 500 ms start offset of every part) is taken off. The time
// F11 takes is counted whole, so the figure is an upper bound.
#include "files/FileService.h"
#include "files/Paths.h"
#include "output/PlaybackController.h"
#include "output/WorkspaceConversion.h"
#include "sound/CFluidSequencer.h"
#include "support/FakePlaybackView.h"
#include "support/FakeWindowOps.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zezi {

namespace {

using Clock = std::chrono::steady_clock;

// Sample magnitude that counts as sound (16-bit), well above FluidSynth's dither.
constexpr int kAudible = 64;
constexpr double kLeadInMs = kPartStartOffsetMs;

// Milliseconds from the start of the WAV file to its first audible sample; -1 when silent.
double FirstSoundMs(const std::string& wav) {
    std::string bytes;
    if (!ReadWholeFile(wav, bytes) || bytes.size() <= 44)
        return -1;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                      (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        if (std::abs(static_cast<int>(sample)) >= kAudible)
            return static_cast<double>((i - 44) / 4) * 1000.0 / kFluidSampleRate;
    }
    return -1;
}

// One F11 and what it gave: milliseconds of delay beyond the lead-in.
double PlayOnce(CPlaybackController& controller, CPartWorkspace& workspace, const std::string& wav) {
    workspace.Part(0).NeedsConversion = 1; // every F11 converts and writes, as after an edit
    const auto f11 = Clock::now();
    controller.OnPlayCommand();
    const double commandMs = std::chrono::duration<double, std::milli>(Clock::now() - f11).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    controller.OnStopCommand();
    const double first = FirstSoundMs(wav);
    return first < 0 ? 1e9 : commandMs + first - kLeadInMs;
}

// The first F11 after start-up (the sound font loaded in the background meanwhile) and the next one.
void BM_FirstSoundAfterF11(benchmark::State& state) {
    const std::string font = FindSoundFont();
    if (font.empty()) {
        state.SkipWithError("no General MIDI sound font installed");
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zezi-bench-first-sound";
    std::filesystem::create_directories(folder);
    const std::string saved = GetWorkingDirectory();
    SetWorkingDirectory(folder.string());
    const std::string wav = (folder / "out.wav").string();
    double first = 0, next = 0;
    for (auto _ : state) {
        CPartWorkspace workspace;
        FakeWindowOps window;
        FakePlaybackView view;
        CPlaybackController controller(
            workspace, window, view,
            std::make_unique<CFluidSequencer>(FluidSequencerOptions{"", {"file"}, wav}));
        controller.OnInitDialog();
        controller.UseSoundFont(""); // start-up
        CPartRecord& part = workspace.Part(0);
        part.History.ResetTo("<L:1/8> CDEF GABc | cBAG FEDC |");
        part.Session = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the window is shown meanwhile
        const double a = PlayOnce(controller, workspace, wav);
        const double b = PlayOnce(controller, workspace, wav);
        state.SetIterationTime(a / 1000.0);
        first += a;
        next += b;
        controller.OnDestroy();
    }
    state.counters["first_F11_ms"] = first / static_cast<double>(state.iterations());
    state.counters["next_F11_ms"] = next / static_cast<double>(state.iterations());
    SetWorkingDirectory(saved);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FirstSoundAfterF11)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zezi

BENCHMARK_MAIN();
