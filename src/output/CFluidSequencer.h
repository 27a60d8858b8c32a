// Sequencer command strings in; the MIDI file played through FluidSynth to the sound output out.
#pragma once

#include "output/CCommandSequencer.h"

#include <string>
#include <vector>

struct FluidSequencerOptions {
    std::string soundFont;                 // empty: FindSoundFont() at the first open
    std::vector<std::string> audioDrivers; // tried in order; empty: the desktop sound outputs
    std::string audioFile;                 // with the "file" driver: the WAV file written
};

// The first General MIDI sound font found of those Debian installs (default-GM.sf2, then
// TimGM6mb.sf2 and FluidR3_GM.sf2), else FluidSynth's own default; empty when none exists.
std::string FindSoundFont();

// The command sequencer over a FluidSynth synthesizer, MIDI file player and audio driver. Nothing
// is loaded until the first open; the synthesizer and its sound font are then kept, and every
// open makes a new player and audio driver. When no sound output can be opened, open fails.
class CFluidSequencer : public CCommandSequencer {
public:
    explicit CFluidSequencer(FluidSequencerOptions options = {});
};
