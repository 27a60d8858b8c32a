// The play's MIDI file and a chosen name in; that file, or its sound rendered as WAV, written out.
#pragma once

#include "output/FluidRenderer.h"
#include "output/PlaybackController.h"
#include "workspace/WindowOps.h"

#include <functional>
#include <string>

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
// WAV export: that file rendered with the given sound font choice, under the name chosen.
void OnExportWav(CPlaybackController& playback, IWindowOps& window, IProgressRunner& progress,
                 const std::string& soundFont);
// The sound font choice: an open dialog for .sf2/.sf3 files; the path chosen, or nothing.
std::optional<std::string> ChooseSoundFont(IWindowOps& window);
