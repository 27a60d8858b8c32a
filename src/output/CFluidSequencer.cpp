// Sequencer command strings in; the MIDI file played through FluidSynth to the sound output out.
#include "output/CFluidSequencer.h"

#include "files/FileService.h"

#include <fluidsynth.h>

#include <atomic>
#include <memory>

namespace {

// Where Debian's sound font packages put their General MIDI fonts.
constexpr const char* kSoundFontFolder = "/usr/share/sounds/sf2/";
constexpr const char* kSoundFonts[] = {"default-GM.sf2", "TimGM6mb.sf2", "FluidR3_GM.sf2"};
// PulseAudio also serves PipeWire desktops; the others for machines without a sound server.
constexpr const char* kDesktopDrivers[] = {"pulseaudio", "alsa", "oss"};
constexpr double kSynthGain = 0.5;

// One file loaded into a FluidSynth player, sounding through an audio driver. The player must
// exist before the driver and the driver goes first; a player cannot drop its file, so every
// load makes both afresh.
class FluidEngine : public ISequencerEngine {
public:
    explicit FluidEngine(FluidSequencerOptions options) : options_(std::move(options)) {
        if (options_.audioDrivers.empty())
            options_.audioDrivers.assign(std::begin(kDesktopDrivers), std::end(kDesktopDrivers));
    }
    ~FluidEngine() override {
        Unload();
        if (synth_)
            delete_fluid_synth(synth_);
        if (settings_)
            delete_fluid_settings(settings_);
    }
    FluidEngine(const FluidEngine&) = delete;
    FluidEngine& operator=(const FluidEngine&) = delete;

    bool Load(const std::string& path) override {
        Unload();
        if (!EnsureSynth())
            return false;
        fluid_synth_system_reset(synth_);
        player_ = new_fluid_player(synth_);
        if (!player_)
            return false;
        if (fluid_player_add(player_, path.c_str()) != FLUID_OK) {
            Unload();
            return false;
        }
        fluid_player_set_playback_callback(player_, &FluidEngine::Dispatch, this);
        for (const std::string& name : options_.audioDrivers) {
            fluid_settings_setstr(settings_, "audio.driver", name.c_str());
            driver_ = new_fluid_audio_driver(settings_, synth_);
            if (driver_)
                return true;
        }
        Unload();
        return false;
    }

    void Unload() override {
        if (driver_)
            delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
        if (player_)
            delete_fluid_player(player_);
        player_ = nullptr;
    }

    bool Start() override { return player_ && fluid_player_play(player_) == FLUID_OK; }

    void Halt() override {
        if (!player_)
            return;
        fluid_player_stop(player_);
        fluid_synth_all_notes_off(synth_, -1);
    }

    bool Seek(int tick) override { return player_ && fluid_player_seek(player_, tick) == FLUID_OK; }
    int CurrentTick() override { return player_ ? fluid_player_get_current_tick(player_) : 0; }
    bool Finished() override { return !player_ || fluid_player_get_status(player_) == FLUID_PLAYER_DONE; }

    void SetTempoFactor(double factor) override {
        if (player_)
            fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, factor);
    }
    void SetEndTick(int tick) override { endTick_ = tick; }

private:
    // The player's events on their way to the synthesizer (on the audio thread): a note due at
    // or after the end tick stays silent.
    static int Dispatch(void* data, fluid_midi_event_t* event) {
        auto* self = static_cast<FluidEngine*>(data);
        const int end = self->endTick_;
        if (end >= 0 && fluid_midi_event_get_type(event) == 0x90 &&
            fluid_midi_event_get_velocity(event) > 0 && fluid_player_get_current_tick(self->player_) >= end)
            return FLUID_OK;
        return fluid_synth_handle_midi_event(self->synth_, event);
    }

    bool EnsureSynth() {
        if (synth_)
            return true;
        const std::string font = options_.soundFont.empty() ? FindSoundFont() : options_.soundFont;
        if (font.empty())
            return false;
        settings_ = new_fluid_settings();
        if (!settings_)
            return false;
        if (!options_.audioFile.empty()) {
            fluid_settings_setstr(settings_, "audio.file.name", options_.audioFile.c_str());
            fluid_settings_setstr(settings_, "audio.file.type", "wav");
        }
        // FluidSynth's own level (0.2) leaves a single part at about -33 dBFS; this is still far
        // from clipping with every channel sounding.
        fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
        synth_ = new_fluid_synth(settings_);
        if (synth_ && fluid_synth_sfload(synth_, font.c_str(), 1) != FLUID_FAILED)
            return true;
        if (synth_)
            delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        return false;
    }

    FluidSequencerOptions options_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    std::atomic<int> endTick_{-1};
};

} // namespace

std::string FindSoundFont() {
    for (const char* name : kSoundFonts) {
        const std::string path = std::string(kSoundFontFolder) + name;
        if (FileExists(path))
            return path;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return {};
    std::string found;
    char* value = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &value) == FLUID_OK && value) {
        if (FileExists(value))
            found = value;
        fluid_free(value);
    }
    delete_fluid_settings(settings);
    return found;
}

CFluidSequencer::CFluidSequencer(FluidSequencerOptions options)
    : CCommandSequencer(std::make_unique<FluidEngine>(std::move(options))) {}
