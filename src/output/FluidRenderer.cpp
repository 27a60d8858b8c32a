// A Standard MIDI File's bytes and a sound font in; a 44.1 kHz 16-bit stereo WAV file rendered offline out.
#include "output/FluidRenderer.h"

#include "files/FileService.h"
#include "output/CFluidSequencer.h"
#include "output/MidiTiming.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdint>
#include <thread>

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
            delete_fluid_file_renderer(renderer); // closes the file, completing its header
        if (player)
            delete_fluid_player(player);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }

    bool Create(const std::string& midi, const std::string& file, const std::string& font) {
        settings = new_fluid_settings();
        if (!settings)
            return false;
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setstr(settings, "audio.file.name", file.c_str());
        fluid_settings_setstr(settings, "audio.file.type", "wav");
        fluid_settings_setstr(settings, "audio.file.format", "s16");
        fluid_settings_setint(settings, "audio.period-size", kBlockFrames);
        fluid_settings_setnum(settings, "synth.sample-rate", kFluidSampleRate);
        fluid_settings_setnum(settings, "synth.gain", kFluidSynthGain);
        fluid_settings_setint(settings, "synth.cpu-cores", RenderThreads());
        synth = new_fluid_synth(settings);
        if (!synth || fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED)
            return false;
        player = new_fluid_player(synth);
        if (!player || fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK)
            return false;
        renderer = new_fluid_file_renderer(synth);
        return renderer && fluid_player_play(player) == FLUID_OK;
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
        if (!ended && (done >= fileFrames || fluid_player_get_status(parts.player) == FLUID_PLAYER_DONE ||
                       fluid_player_get_current_tick(parts.player) >= static_cast<int>(timing.totalTicks))) {
            fluid_player_stop(parts.player);
            fluid_synth_all_notes_off(parts.synth, -1);
            ended = true;
        }
        if (fluid_file_renderer_process_block(parts.renderer) != FLUID_OK)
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
