// A Standard MIDI File's bytes and a sound font in; a 44.1 kHz 16-bit stereo WAV file rendered offline out.
#include "sound/FluidRenderer.h"

#include "files/FileService.h"
#include "output/MidiTiming.h"
#include "sound/CFluidSequencer.h"
#include "sound/FluidLibrary.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace zezi {

namespace {

// Frames rendered per block, and blocks between two progress reports (about 0.37 s of sound).
constexpr int kBlockFrames = 1024;
constexpr int kBlocksPerReport = 16;

// The voices are rendered on several threads: a dense project of fifteen parts renders about
// 24 times faster than real time on one, well over 50 times on eight; more gain little.
int RenderThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 8u));
}

std::int64_t FramesOf(int ms) {
    return static_cast<std::int64_t>(ms) * kFluidSampleRate / 1000;
}

// The synthesizer, player and renderer of one render, deleted in the order FluidSynth needs.
struct RenderParts {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_file_renderer_t* renderer = nullptr;

    ~RenderParts() {
        if (renderer)
            Fluid().delete_fluid_file_renderer(renderer); // closes the file, completing its header
        if (player)
            Fluid().delete_fluid_player(player);
        if (synth)
            Fluid().delete_fluid_synth(synth);
        if (settings)
            Fluid().delete_fluid_settings(settings);
    }

    bool Create(const std::string& midi, const std::string& file, const std::string& font) {
        settings = Fluid().new_fluid_settings();
        if (!settings)
            return false;
        Fluid().fluid_settings_setstr(settings, "player.timing-source", "sample");
        Fluid().fluid_settings_setstr(settings, "audio.file.name", file.c_str());
        Fluid().fluid_settings_setstr(settings, "audio.file.type", "wav");
        Fluid().fluid_settings_setstr(settings, "audio.file.format", "s16");
        Fluid().fluid_settings_setint(settings, "audio.period-size", kBlockFrames);
        Fluid().fluid_settings_setnum(settings, "synth.sample-rate", kFluidSampleRate);
        Fluid().fluid_settings_setnum(settings, "synth.gain", kFluidSynthGain);
        Fluid().fluid_settings_setint(settings, "synth.cpu-cores", RenderThreads());
        synth = Fluid().new_fluid_synth(settings);
        if (!synth || Fluid().fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED)
            return false;
        player = Fluid().new_fluid_player(synth);
        if (!player || Fluid().fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK)
            return false;
        renderer = Fluid().new_fluid_file_renderer(synth);
        return renderer && Fluid().fluid_player_play(player) == FLUID_OK;
    }
};

// Renders until the end of the sound; the player is stopped at the end of the file (a note
// without its note-off would otherwise keep it going) and the notes ring out for the tail.
RenderOutcome RenderBlocks(RenderParts& parts, const MidiTiming& timing,
                           const std::function<bool(double)>& progress) {
    const std::int64_t fileFrames = FramesOf(timing.LengthMs());
    const std::int64_t totalFrames = FramesOf(RenderLengthMs(timing.LengthMs()));
    bool ended = false;
    for (std::int64_t done = 0, block = 0; done < totalFrames; done += kBlockFrames, ++block) {
        if (!ended &&
            (done >= fileFrames || Fluid().fluid_player_get_status(parts.player) == FLUID_PLAYER_DONE ||
             Fluid().fluid_player_get_current_tick(parts.player) >= static_cast<int>(timing.totalTicks))) {
            Fluid().fluid_player_stop(parts.player);
            Fluid().fluid_synth_all_notes_off(parts.synth, -1);
            ended = true;
        }
        if (Fluid().fluid_file_renderer_process_block(parts.renderer) != FLUID_OK)
            return RenderOutcome::Failed;
        if (block % kBlocksPerReport == 0 && progress &&
            !progress(static_cast<double>(done) / static_cast<double>(totalFrames)))
            return RenderOutcome::Cancelled;
    }
    if (progress)
        progress(1.0);
    return RenderOutcome::Done;
}

} // namespace

int RenderLengthMs(int fileLengthMs) {
    return std::min(std::max(fileLengthMs, 0) + kRenderTailMs, kRenderCapMs);
}

RenderOutcome RenderMidiToWav(const std::string& midi, const std::string& wavPath,
                              const std::string& chosenFont, const std::function<bool(double)>& progress,
                              std::string& failure) {
    std::string missing;
    if (!LoadFluidSynth(&missing)) {
        failure = NoFluidSynthText(missing);
        return RenderOutcome::Failed;
    }
    RouteFluidSynthMessages();
    const std::optional<MidiTiming> timing = ReadMidiTiming(midi);
    if (!timing) {
        failure = "演奏ファイルを読み込めません。";
        return RenderOutcome::Failed;
    }
    const std::string font = ChooseSoundFontFile(chosenFont, failure);
    if (font.empty())
        return RenderOutcome::Failed;
    std::string reason;
    const std::string part = CreateTemporaryBeside(wavPath, &reason);
    if (part.empty()) {
        failure = wavPath + " に書き込めません（" + reason + "）。";
        return RenderOutcome::Failed;
    }
    RenderOutcome outcome = RenderOutcome::Failed;
    {
        RenderParts parts;
        TakeFluidSynthMessages();
        if (parts.Create(midi, part, font))
            outcome = RenderBlocks(parts, *timing, progress);
        if (outcome == RenderOutcome::Failed) {
            const std::string details = TakeFluidSynthMessages();
            failure = "音を書き出せませんでした。" + (details.empty() ? "" : "\n" + details);
        }
    }
    if (outcome == RenderOutcome::Done && !MoveFileOver(part, wavPath, &reason)) {
        failure = wavPath + " に書き込めません（" + reason + "）。";
        outcome = RenderOutcome::Failed;
    }
    if (outcome != RenderOutcome::Done)
        DeleteFile(part);
    return outcome;
}

} // namespace zezi
