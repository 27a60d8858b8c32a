// The FluidSynth library's name in; its functions, loaded the first time sound is needed, out.
#pragma once

// zezi-cli converts and checks scores far more often than it renders them: FluidSynth and the
// sixty libraries behind it are loaded only when a sequencer or a render first needs them, so a
// check or a MIDI conversion starts as quickly as the program without them would.

#include <string>

#include <fluidsynth.h>

namespace zezi {

// One member for each FluidSynth function zezi calls, named and typed as the library's own.
struct FluidApi {
    decltype(&::delete_fluid_audio_driver) delete_fluid_audio_driver;
    decltype(&::delete_fluid_file_renderer) delete_fluid_file_renderer;
    decltype(&::delete_fluid_player) delete_fluid_player;
    decltype(&::delete_fluid_settings) delete_fluid_settings;
    decltype(&::delete_fluid_synth) delete_fluid_synth;
    decltype(&::fluid_file_renderer_process_block) fluid_file_renderer_process_block;
    decltype(&::fluid_free) fluid_free;
    decltype(&::fluid_midi_event_get_type) fluid_midi_event_get_type;
    decltype(&::fluid_midi_event_get_velocity) fluid_midi_event_get_velocity;
    decltype(&::fluid_player_add) fluid_player_add;
    decltype(&::fluid_player_add_mem) fluid_player_add_mem;
    decltype(&::fluid_player_get_current_tick) fluid_player_get_current_tick;
    decltype(&::fluid_player_get_status) fluid_player_get_status;
    decltype(&::fluid_player_play) fluid_player_play;
    decltype(&::fluid_player_seek) fluid_player_seek;
    decltype(&::fluid_player_set_playback_callback) fluid_player_set_playback_callback;
    decltype(&::fluid_player_set_tempo) fluid_player_set_tempo;
    decltype(&::fluid_player_stop) fluid_player_stop;
    decltype(&::fluid_set_log_function) fluid_set_log_function;
    decltype(&::fluid_settings_dupstr) fluid_settings_dupstr;
    decltype(&::fluid_settings_setint) fluid_settings_setint;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum;
    decltype(&::fluid_settings_setstr) fluid_settings_setstr;
    decltype(&::fluid_synth_all_notes_off) fluid_synth_all_notes_off;
    decltype(&::fluid_synth_all_sounds_off) fluid_synth_all_sounds_off;
    decltype(&::fluid_synth_handle_midi_event) fluid_synth_handle_midi_event;
    decltype(&::fluid_synth_process) fluid_synth_process;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload;
    decltype(&::fluid_synth_system_reset) fluid_synth_system_reset;
    decltype(&::new_fluid_audio_driver) new_fluid_audio_driver;
    decltype(&::new_fluid_audio_driver2) new_fluid_audio_driver2;
    decltype(&::new_fluid_file_renderer) new_fluid_file_renderer;
    decltype(&::new_fluid_player) new_fluid_player;
    decltype(&::new_fluid_settings) new_fluid_settings;
    decltype(&::new_fluid_synth) new_fluid_synth;
};

// The library's functions, or nullptr when it cannot be loaded; error then says why. Loaded once,
// on the first call, from any thread.
const FluidApi* LoadFluidSynth(std::string* error = nullptr);

// The loaded functions, for code that runs only after LoadFluidSynth has succeeded.
inline const FluidApi& Fluid() {
    return *LoadFluidSynth();
}

} // namespace zezi
