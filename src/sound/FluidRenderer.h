// A Standard MIDI File's bytes and a sound font in; a 44.1 kHz 16-bit stereo WAV file rendered offline out.
#pragma once

#include "output/RenderOutcome.h"

#include <functional>
#include <string>

namespace zezi {

// After the file's last event the notes are released and ring out for this long; no render is
// longer than the cap, whatever the file says.
inline constexpr int kRenderTailMs = 1000;
inline constexpr int kRenderCapMs = 60 * 60 * 1000;

// The length of the sound rendered for a file of the given length.
int RenderLengthMs(int fileLengthMs);

// Renders the file with FluidSynth's file renderer, as fast as it goes (not in real time), with
// the sound font ChooseSoundFontFile picks for chosenFont. progress is told the fraction done
// (0 to 1) every few hundred milliseconds of sound and returns false to cancel. The sound goes to a
// hidden file beside wavPath that replaces wavPath only once complete: after a cancel or a
// failure nothing is left under either name. failure says why a render failed, in the words of
// the window's message.
RenderOutcome RenderMidiToWav(const std::string& midi, const std::string& wavPath,
                              const std::string& chosenFont, const std::function<bool(double)>& progress,
                              std::string& failure);

} // namespace zezi
