// Sequencer command strings in; the MIDI file played through FluidSynth to the sound output out.
#pragma once

#include "output/CCommandSequencer.h"

#include <string>
#include <vector>

namespace zezi {

struct FluidSequencerOptions {
    std::string soundFont;                 // the chosen sound font; empty: FindSoundFont()
    std::vector<std::string> audioDrivers; // tried in order; empty: the desktop sound outputs
    std::string audioFile;                 // with the "file" driver: the WAV file written
};

// The synthesizer's output level, the same for playing and for rendering into a file.
inline constexpr double kFluidSynthGain = 0.5;
inline constexpr int kFluidSampleRate = 44100;

// Where Debian's sound font packages put their General MIDI fonts, and the package that brings one.
inline constexpr const char* kSoundFontFolder = "/usr/share/sounds/sf2/";
inline constexpr const char* kSoundFontPackage = "timgm6mb-soundfont";

// The first General MIDI sound font found of those Debian installs (default-GM.sf2, then
// TimGM6mb.sf2 and FluidR3_GM.sf2), else FluidSynth's own default; empty when none exists.
std::string FindSoundFont();
// The sound font to load: the chosen file when it can be read, else FindSoundFont(). Empty when
// there is none; failure then holds the reason, in the words of the window's message.
std::string ChooseSoundFontFile(const std::string& chosen, std::string& failure);
// The message when no sound font is found: the chosen one that cannot be read (when there is one),
// the folder searched and the Debian package that brings a font.
std::string NoSoundFontText(const std::string& chosen);

// The message when the FluidSynth library itself cannot be loaded, with the loader's reason.
std::string NoFluidSynthText(const std::string& reason);

// FluidSynth's own messages stay off the terminal (unless ZEZI_FLUIDSYNTH_LOG is set in the
// environment); its errors and warnings are kept for the message that says why sound failed.
void RouteFluidSynthMessages();
// The errors and warnings kept since the last call, one a line.
std::string TakeFluidSynthMessages();

// The command sequencer over a FluidSynth synthesizer, MIDI file player and audio driver. The
// synthesizer and its sound font load in the background from UseSoundFont (or at the first open)
// and are kept; every open makes a new player and audio driver. When no sound font or no sound
// output can be had, open fails and ErrorText says why.
class CFluidSequencer : public CCommandSequencer {
public:
    explicit CFluidSequencer(FluidSequencerOptions options = {});
};

} // namespace zezi
