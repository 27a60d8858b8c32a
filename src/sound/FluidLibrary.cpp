// The FluidSynth library's name in; its functions, loaded the first time sound is needed, out.
#include "sound/FluidLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace zezi {

namespace {

// Opens the FluidSynth shared library at run time and fills a table of function pointers from it.
// The first call to LoadFluidSynth does the work: Load opens the library, Bind looks the names up
// in it, and the result stays in one static record that later calls only read. Success is all or
// nothing: callers get the table when each name was found, else nullptr and the stored reason.
struct LoadedLibrary {
    FluidApi api{};
    bool complete = false;
    std::string error;
};

// Looks every function up; false (with the missing name) when one is not there.
bool Bind(void* library, FluidApi& api, std::string& error) {
    // The cast takes its type from the member passed in, so it follows FluidApi by itself. The
    // name is plain text the compiler cannot check against the member: the two must be kept
    // matching by hand.
    const auto bind = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        // Only the first missing name is kept; the remaining lookups still run.
        if (function == nullptr && error.empty())
            error = std::string("FluidSynth has no function ") + name;
    };
    // A function added to FluidApi needs its line here too. Left out, its pointer stays null from
    // the api{} initializer while Bind still returns true, and the first call through it crashes.
    bind(api.delete_fluid_audio_driver, "delete_fluid_audio_driver");
    bind(api.delete_fluid_file_renderer, "delete_fluid_file_renderer");
    bind(api.delete_fluid_player, "delete_fluid_player");
    bind(api.delete_fluid_settings, "delete_fluid_settings");
    bind(api.delete_fluid_synth, "delete_fluid_synth");
    bind(api.fluid_file_renderer_process_block, "fluid_file_renderer_process_block");
    bind(api.fluid_free, "fluid_free");
    bind(api.fluid_midi_event_get_type, "fluid_midi_event_get_type");
    bind(api.fluid_midi_event_get_velocity, "fluid_midi_event_get_velocity");
    bind(api.fluid_player_add, "fluid_player_add");
    bind(api.fluid_player_add_mem, "fluid_player_add_mem");
    bind(api.fluid_player_get_current_tick, "fluid_player_get_current_tick");
    bind(api.fluid_player_get_status, "fluid_player_get_status");
    bind(api.fluid_player_play, "fluid_player_play");
    bind(api.fluid_player_seek, "fluid_player_seek");
    bind(api.fluid_player_set_playback_callback, "fluid_player_set_playback_callback");
    bind(api.fluid_player_set_tempo, "fluid_player_set_tempo");
    bind(api.fluid_player_stop, "fluid_player_stop");
    bind(api.fluid_set_log_function, "fluid_set_log_function");
    bind(api.fluid_settings_dupstr, "fluid_settings_dupstr");
    bind(api.fluid_settings_setint, "fluid_settings_setint");
    bind(api.fluid_settings_setnum, "fluid_settings_setnum");
    bind(api.fluid_settings_setstr, "fluid_settings_setstr");
    bind(api.fluid_synth_all_notes_off, "fluid_synth_all_notes_off");
    bind(api.fluid_synth_all_sounds_off, "fluid_synth_all_sounds_off");
    bind(api.fluid_synth_handle_midi_event, "fluid_synth_handle_midi_event");
    bind(api.fluid_synth_process, "fluid_synth_process");
    bind(api.fluid_synth_sfload, "fluid_synth_sfload");
    bind(api.fluid_synth_system_reset, "fluid_synth_system_reset");
    bind(api.new_fluid_audio_driver, "new_fluid_audio_driver");
    bind(api.new_fluid_audio_driver2, "new_fluid_audio_driver2");
    bind(api.new_fluid_file_renderer, "new_fluid_file_renderer");
    bind(api.new_fluid_player, "new_fluid_player");
    bind(api.new_fluid_settings, "new_fluid_settings");
    bind(api.new_fluid_synth, "new_fluid_synth");
    return error.empty();
}

LoadedLibrary Load() {
    LoadedLibrary loaded;
    // Kept loaded for the rest of the run: the synthesizers and drivers made from it live on.
    void* library = dlopen(ZEZI_FLUIDSYNTH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read once into a variable, because dlerror clears its message when asked; it can also be
        // null, which std::string must not be built from.
        const char* reason = dlerror();
        loaded.error = std::string("cannot load ") + ZEZI_FLUIDSYNTH_LIBRARY +
                       (reason ? std::string(": ") + reason : "");
        return loaded;
    }
    loaded.complete = Bind(library, loaded.api, loaded.error);
    return loaded;
}

} // namespace

const FluidApi* LoadFluidSynth(std::string* error) {
    // Threads that arrive together wait for one initialization. A failure is kept as well, so
    // later calls give the same error without another try.
    static const LoadedLibrary loaded = Load();
    if (!loaded.complete && error)
        *error = loaded.error;
    return loaded.complete ? &loaded.api : nullptr;
}

} // namespace zezi
