// The play's MIDI file and a chosen name in; that file, or its sound rendered as WAV, written out.
#pragma once

#include "output/PlaybackController.h"
#include "output/RenderOutcome.h"
#include "workspace/WindowOps.h"

#include <functional>
#include <string>

namespace zezi {

// The window's progress dialog for a long job.
class IProgressRunner {
public:
    using Report = std::function<bool(double fraction)>;
    virtual ~IProgressRunner() = default;
    // Runs job away from the window's thread while a modal dialog with text shows how far it has
    // got and offers to cancel; report returns false once the user has cancelled. Returns what
    // job returned.
    virtual RenderOutcome Run(const std::string& text,
                              const std::function<RenderOutcome(const Report&)>& job) = 0;
};

// MIDI export: the file a play would play now, under the name chosen in a save dialog.
void OnExportMidi(CPlaybackController& playback, IWindowOps& window);
// Renders a MIDI file's bytes into a WAV file at a path with a sound font choice; progress is told
// the fraction done and returns false to cancel; failure says why a render failed.
using WavRenderer = std::function<RenderOutcome(
    const std::string& midi, const std::string& wavPath, const std::string& soundFont,
    const std::function<bool(double)>& progress, std::string& failure)>;

// WAV export: that file rendered by render with the given sound font choice, under the name chosen.
void OnExportWav(CPlaybackController& playback, IWindowOps& window, IProgressRunner& progress,
                 const std::string& soundFont, const WavRenderer& render);
// The sound font choice: an open dialog for .sf2/.sf3 files; the path chosen, or nothing.
std::optional<std::string> ChooseSoundFont(IWindowOps& window);

} // namespace zezi
