// Sequencer command strings in; the MIDI file played through FluidSynth to the sound output out.
#include "sound/CFluidSequencer.h"

#include "files/FileService.h"
#include "sound/FluidLibrary.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zezi {

namespace {

constexpr const char* kSoundFonts[] = {"default-GM.sf2", "TimGM6mb.sf2", "FluidR3_GM.sf2"};
// PulseAudio also serves PipeWire desktops; the others for machines without a sound server.
constexpr const char* kDesktopDrivers[] = {"pulseaudio", "alsa", "oss"};
// FluidSynth's own file driver: it has no callback of ours, so its output is not faded.
constexpr const char* kFileDriver = "file";
// A stop fades the output out over 5 ms instead of cutting it (no click); the wait for the sound
// output to play the fade is bounded, for an output that has stalled.
constexpr int kFadeFrames = kFluidSampleRate * 5 / 1000;
constexpr auto kOutputWaitLimit = std::chrono::milliseconds(100);
// Frames rendered and dropped after each step of silencing a stop: the synthesizer carries a reset
// out only in the blocks it renders.
constexpr int kFlushFrames = 1024;
// Errors and warnings kept for the failure message.
constexpr std::size_t kKeptMessages = 6;

struct FluidLog {
    std::mutex lock;
    std::deque<std::string> kept;
    bool echo = false;
};

FluidLog& Log() {
    static FluidLog log;
    return log;
}

void OnFluidMessage(int level, const char* message, void*) {
    FluidLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.lock);
    if (log.echo)
        std::fprintf(stderr, "fluidsynth: %s\n", message);
    if (level > FLUID_WARN)
        return;
    log.kept.emplace_back(message);
    if (log.kept.size() > kKeptMessages)
        log.kept.pop_front();
}

void DeleteSynth(fluid_settings_t* settings, fluid_synth_t* synth) {
    if (synth)
        Fluid().delete_fluid_synth(synth);
    if (settings)
        Fluid().delete_fluid_settings(settings);
}

// A synthesizer with its sound font, or the reason there is none.
struct LoadedSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string chosenFont; // what it was loaded for
    std::string failure;
};

std::string CannotLoadText(const std::string& font) {
    std::string text = "音源ファイル「" + font + "」を読み込めません。";
    const std::string details = TakeFluidSynthMessages();
    if (!details.empty())
        text += "\n" + details;
    return text;
}

LoadedSynth LoadSynth(const FluidSequencerOptions& options, const std::string& chosenFont) {
    LoadedSynth loaded;
    loaded.chosenFont = chosenFont;
    std::string missing;
    if (!LoadFluidSynth(&missing)) {
        loaded.failure = NoFluidSynthText(missing);
        return loaded;
    }
    RouteFluidSynthMessages();
    const std::string font = ChooseSoundFontFile(chosenFont, loaded.failure);
    if (font.empty())
        return loaded;
    loaded.settings = Fluid().new_fluid_settings();
    if (!loaded.settings) {
        loaded.failure = CannotLoadText(font);
        return loaded;
    }
    if (!options.audioFile.empty()) {
        Fluid().fluid_settings_setstr(loaded.settings, "audio.file.name", options.audioFile.c_str());
        Fluid().fluid_settings_setstr(loaded.settings, "audio.file.type", "wav");
    }
    Fluid().fluid_settings_setnum(loaded.settings, "synth.sample-rate", kFluidSampleRate);
    // FluidSynth's own level (0.2) leaves a single part at about -33 dBFS; this is still far
    // from clipping with every channel sounding.
    Fluid().fluid_settings_setnum(loaded.settings, "synth.gain", kFluidSynthGain);
    loaded.synth = Fluid().new_fluid_synth(loaded.settings);
    if (loaded.synth && Fluid().fluid_synth_sfload(loaded.synth, font.c_str(), 1) != FLUID_FAILED)
        return loaded;
    DeleteSynth(loaded.settings, loaded.synth);
    loaded.settings = nullptr;
    loaded.synth = nullptr;
    loaded.failure = CannotLoadText(font);
    return loaded;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// One file loaded into a FluidSynth player, sounding through an audio driver. The player must
// exist before the driver and the driver goes first; a player cannot drop its file, so every
// load makes both afresh. The synthesizer outlives them: before a driver goes its output fades
// out, and once both are gone every voice and the reverb are silenced, so that nothing of one play
// sounds in the next.
class FluidEngine : public ISequencerEngine {
public:
    explicit FluidEngine(FluidSequencerOptions options) : options_(std::move(options)) {
        if (options_.audioDrivers.empty())
            options_.audioDrivers.assign(std::begin(kDesktopDrivers), std::end(kDesktopDrivers));
        chosenFont_ = options_.soundFont;
    }
    ~FluidEngine() override {
        Unload();
        if (pending_.valid())
            pendingStale_.push_back(std::move(pending_));
        DropStaleLoads();
        DeleteSynth(settings_, synth_);
    }
    FluidEngine(const FluidEngine&) = delete;
    FluidEngine& operator=(const FluidEngine&) = delete;

    void UseSoundFont(const std::string& path) override {
        chosenFont_ = path;
        if (pending_.valid()) // a load for an earlier choice is under way: dropped once done
            pendingStale_.push_back(std::move(pending_));
        pending_ = std::async(std::launch::async, LoadSynth, options_, path);
    }

    std::string FailureText() const override { return failure_; }

    bool Load(const std::string& path) override {
        Unload();
        failure_.clear();
        if (!EnsureSynth())
            return false;
        Fluid().fluid_synth_system_reset(synth_);
        player_ = Fluid().new_fluid_player(synth_);
        if (!player_ || Fluid().fluid_player_add(player_, path.c_str()) != FLUID_OK) {
            failure_ = "演奏ファイルを読み込めません。";
            Unload();
            return false;
        }
        Fluid().fluid_player_set_playback_callback(player_, &FluidEngine::Dispatch, this);
        TakeFluidSynthMessages();
        for (const std::string& name : options_.audioDrivers) {
            Fluid().fluid_settings_setstr(settings_, "audio.driver", name.c_str());
            fading_.store(false);
            faded_.store(false);
            ownCallback_ = name != kFileDriver;
            driver_ = ownCallback_ ? Fluid().new_fluid_audio_driver2(settings_, &FluidEngine::Render, this)
                                   : Fluid().new_fluid_audio_driver(settings_, synth_);
            if (driver_)
                return true;
        }
        failure_ = "音声出力を開けません（試した出力: " + JoinNames(options_.audioDrivers) + "）。";
        const std::string details = TakeFluidSynthMessages();
        if (!details.empty())
            failure_ += "\n" + details;
        Unload();
        return false;
    }

    // The player goes before the silencing render, which would otherwise move it on.
    void Unload() override {
        const bool sounded = driver_ != nullptr;
        if (driver_) {
            FadeOut();
            Fluid().delete_fluid_audio_driver(driver_);
            driver_ = nullptr;
        }
        if (player_)
            Fluid().delete_fluid_player(player_);
        player_ = nullptr;
        if (sounded)
            Silence();
    }

    bool Start() override { return player_ && Fluid().fluid_player_play(player_) == FLUID_OK; }

    void Halt() override {
        if (!player_)
            return;
        Fluid().fluid_player_stop(player_);
        Fluid().fluid_synth_all_notes_off(synth_, -1);
    }

    bool Seek(int tick) override { return player_ && Fluid().fluid_player_seek(player_, tick) == FLUID_OK; }
    int CurrentTick() override { return player_ ? Fluid().fluid_player_get_current_tick(player_) : 0; }
    bool Finished() override {
        return !player_ || Fluid().fluid_player_get_status(player_) == FLUID_PLAYER_DONE;
    }

    void SetTempoFactor(double factor) override {
        if (player_)
            Fluid().fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, factor);
    }
    void SetEndTick(int tick) override { endTick_ = tick; }

private:
    // The player's events on their way to the synthesizer (on the audio thread): a note due at
    // or after the end tick stays silent.
    static int Dispatch(void* data, fluid_midi_event_t* event) {
        auto* self = static_cast<FluidEngine*>(data);
        const int end = self->endTick_;
        if (end >= 0 && Fluid().fluid_midi_event_get_type(event) == 0x90 &&
            Fluid().fluid_midi_event_get_velocity(event) > 0 &&
            Fluid().fluid_player_get_current_tick(self->player_) >= end)
            return FLUID_OK;
        return Fluid().fluid_synth_handle_midi_event(self->synth_, event);
    }

    // The synthesizer for the chosen sound font: the one in the background load when there is
    // one, else the one kept, else a new one loaded now (an earlier failure is tried again).
    bool EnsureSynth() {
        DropStaleLoads();
        if (pending_.valid())
            Adopt(pending_.get());
        if (!synth_ || loadedFor_ != chosenFont_)
            Adopt(LoadSynth(options_, chosenFont_));
        return synth_ != nullptr;
    }

    void Adopt(LoadedSynth loaded) {
        DeleteSynth(settings_, synth_);
        settings_ = loaded.settings;
        synth_ = loaded.synth;
        loadedFor_ = loaded.chosenFont;
        failure_ = loaded.failure;
    }

    // Waits for the loads made for earlier choices and drops what they loaded.
    void DropStaleLoads() {
        for (std::future<LoadedSynth>& stale : pendingStale_) {
            LoadedSynth dropped = stale.get();
            DeleteSynth(dropped.settings, dropped.synth);
        }
        pendingStale_.clear();
    }

    // Asks the audio callback for the fade and waits until the output has played it.
    void FadeOut() {
        if (!ownCallback_)
            return;
        fadeLeft_ = kFadeFrames;
        fading_.store(true, std::memory_order_release);
        WaitFor([this] { return faded_.load(std::memory_order_acquire); });
    }

    // Every voice and the effects are silenced here, with no output running: rendered on this
    // thread, it is done before the next output starts however busy the machine is. The voices go
    // first; their last blocks still reach the reverb, which then takes two resets to be clear.
    void Silence() {
        Fluid().fluid_synth_all_sounds_off(synth_, -1);
        RenderAndDrop();
        for (int reset = 0; reset < 2; ++reset) {
            Fluid().fluid_synth_system_reset(synth_);
            RenderAndDrop();
        }
    }

    void RenderAndDrop() {
        std::vector<float> left(kFlushFrames), right(kFlushFrames);
        float* out[2] = {left.data(), right.data()};
        float* fx[4] = {left.data(), right.data(), left.data(), right.data()};
        Fluid().fluid_synth_process(synth_, kFlushFrames, 4, fx, 2, out);
    }

    // Waits until done() holds, or for at most the limit, for an output that has stalled.
    template <class Done> static void WaitFor(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + kOutputWaitLimit;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The audio driver's callback, on its own thread: the synthesizer's output with the
    // effects mixed in, faded out once a stop has asked for it.
    static int Render(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
        auto* self = static_cast<FluidEngine*>(data);
        int result = FLUID_OK;
        if (nfx == 0) {
            float* mixed[4] = {out[0], out[1], out[0], out[1]};
            result = Fluid().fluid_synth_process(self->synth_, len, 4, mixed, nout, out);
        } else {
            result = Fluid().fluid_synth_process(self->synth_, len, nfx, fx, nout, out);
        }
        if (self->fading_.load(std::memory_order_acquire))
            self->ApplyFade(len, nout, out);
        return result;
    }

    void ApplyFade(int len, int nout, float* out[]) {
        for (int i = 0; i < len; ++i) {
            const float gain = static_cast<float>(fadeLeft_) / kFadeFrames;
            for (int c = 0; c < nout; ++c)
                out[c][i] *= gain;
            if (fadeLeft_ > 0)
                --fadeLeft_;
        }
        if (fadeLeft_ == 0)
            faded_.store(true, std::memory_order_release);
    }

    FluidSequencerOptions options_;
    std::string chosenFont_; // as UseSoundFont last named it
    std::future<LoadedSynth> pending_;
    std::vector<std::future<LoadedSynth>> pendingStale_;
    std::string loadedFor_; // the choice the kept synthesizer was loaded for
    std::string failure_;   // why the last load failed
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    std::atomic<int> endTick_{-1};
    bool ownCallback_ = false;
    std::atomic<bool> fading_{false};
    std::atomic<bool> faded_{false};
    int fadeLeft_ = 0; // frames of the fade still to play; written before fading_ is set
};

} // namespace

void RouteFluidSynthMessages() {
    if (!LoadFluidSynth())
        return;
    static std::once_flag once;
    std::call_once(once, [] {
        Log().echo = std::getenv("ZEZI_FLUIDSYNTH_LOG") != nullptr;
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            Fluid().fluid_set_log_function(level, OnFluidMessage, nullptr);
    });
}

std::string TakeFluidSynthMessages() {
    FluidLog& log = Log();
    const std::lock_guard<std::mutex> guard(log.lock);
    std::string text;
    for (const std::string& message : log.kept)
        text += (text.empty() ? "" : "\n") + message;
    log.kept.clear();
    return text;
}

std::string FindSoundFont() {
    RouteFluidSynthMessages();
    for (const char* name : kSoundFonts) {
        const std::string path = std::string(kSoundFontFolder) + name;
        if (FileExists(path))
            return path;
    }
    if (!LoadFluidSynth())
        return {};
    fluid_settings_t* settings = Fluid().new_fluid_settings();
    if (!settings)
        return {};
    std::string found;
    char* value = nullptr;
    if (Fluid().fluid_settings_dupstr(settings, "synth.default-soundfont", &value) == FLUID_OK && value) {
        if (FileExists(value))
            found = value;
        Fluid().fluid_free(value);
    }
    Fluid().delete_fluid_settings(settings);
    return found;
}

std::string ChooseSoundFontFile(const std::string& chosen, std::string& failure) {
    failure.clear();
    if (!chosen.empty() && ReadableFile(chosen))
        return chosen;
    std::string found = FindSoundFont();
    if (!found.empty())
        return found;
    failure = NoSoundFontText(chosen);
    return {};
}

std::string NoFluidSynthText(const std::string& reason) {
    return "FluidSynth ライブラリを読み込めません（" + reason +
           "）。\nDebianでは libfluidsynth3 パッケージで入ります。";
}

std::string NoSoundFontText(const std::string& chosen) {
    std::string text;
    if (!chosen.empty())
        text = "設定された音源ファイル「" + chosen + "」を読み込めません。\n";
    return text + "音源ファイル（サウンドフォント）が見つかりません。\n探した場所: " + kSoundFontFolder +
           "\nDebianでは " + kSoundFontPackage + " パッケージ（または fluid-soundfont-gm）で入ります。";
}

CFluidSequencer::CFluidSequencer(FluidSequencerOptions options)
    : CCommandSequencer(std::make_unique<FluidEngine>(std::move(options))) {}

} // namespace zezi
