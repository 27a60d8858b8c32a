// Play, stop, timer and notification events in; sequencer commands, file rewrites and control changes out.
#pragma once

#include "files/RunFolder.h"
#include "output/CSequencerPlayer.h"
#include "output/ISequencer.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <memory>
#include <string>

// The temporary MIDI file's name; it lies in a folder made for this run (CRunFolder).
inline constexpr const char* kTempMidiFile = "DiduMIDI.tmp";

// Play button icons: a play triangle while nothing plays, pause bars while playing.
inline constexpr int kPlayIcon = 134;
inline constexpr int kPauseIcon = 135;

// Period of the playback timer, which runs only while the sequencer plays.
inline constexpr int kPlaybackTimerMs = 50;
// How long the device stays open after a performance played to its end, so its last notes ring out.
inline constexpr int kEndOfPlayWaitMs = 1000;

// What playback changes in the window beyond the workspace's own controls. Positions are in the
// sequencer's time unit (milliseconds).
class IPlaybackView {
public:
    virtual ~IPlaybackView() = default;
    virtual void SetPlayButtonIcon(int iconId) = 0;
    virtual void StartPlaybackTimer() = 0;
    virtual void StopPlaybackTimer() = 0;
    // Reads the slider's position into the window's SliderPos and returns it.
    virtual int ReadSlider() = 0;
    // SliderPos = pos and the slider moves there; redraw asks for an immediate repaint.
    virtual void MoveSlider(int pos, bool redraw) = 0;
    // The slider's range becomes 0 to max (not redrawn).
    virtual void SetSliderMax(int max) = 0;
    virtual int LastPos() const = 0;
    virtual void SetLastPos(int pos) = 0;
    // The solo box (control 1018), set without running its handler.
    virtual void SetSoloBox(bool checked) = 0;
    // Blocks the window's thread for the given time.
    virtual void Wait(int milliseconds) = 0;
};

// The main window's playback handlers over the workspace, one player and the window's controls.
class CPlaybackController {
public:
    CPlaybackController(CPartWorkspace& workspace, IWindowOps& window, IPlaybackView& view,
                        std::unique_ptr<ISequencer> sequencer);

    // The window is initialised: notifications come to OnSequencerNotify, the slider stands at 0
    // of 0 to 100.
    void OnInitDialog();

    // Play/pause toggle (F11, menu item, play button).
    void OnPlayCommand();
    // Stop (F12, menu item, stop button): the device is closed and the slider goes back to 0.
    void OnStopCommand();
    // Each returns 1 when the sequencer plays.
    int StartPlayback();
    int ResumePlayback();
    // flags 1: played to the end; other values: interrupted, replaced or failed. Returns 1.
    int OnSequencerNotify(int flags);
    // Every 50 ms while playing: the slider follows the sequencer, and a slider the user moved
    // becomes a seek.
    void OnPlaybackTimer();
    // A time chosen outside the slider (the piano roll's time strip): while playing the sequencer
    // continues there at once, while paused the slider moves there so that play resumes there,
    // and otherwise the next start begins there instead of at 0.
    void SeekTo(int position);
    // Where playback is as the timer last took it (playing or paused), or where the next start
    // begins.
    int CursorPosition() const;

    // The window is destroyed: the sequencer is closed and the temporary file deleted.
    void OnDestroy();

    CSequencerPlayer& Player() { return player_; }
    // The full path of the temporary MIDI file (its folder is made when first asked for); empty
    // when the folder cannot be made.
    std::string TempMidiFile() { return runFolder_.FilePath(kTempMidiFile); }

private:
    // Converts when a part needs it and writes the temporary file when anything changed; 1 when
    // the file is ready to play.
    int ApplyRewriteRule();
    int CloseForResume();
    // Opens the temporary file in the sequencer.
    int OpenTempFile();
    // Opening a file at nextStart_: the slider shows the start before the first timer tick.
    void ShowStartOnSlider(int from);

    CPartWorkspace& workspace_;
    IWindowOps& window_;
    IPlaybackView& view_;
    CSequencerPlayer player_;
    CRunFolder runFolder_;
    int nextStart_ = 0; // where the next start begins; back to 0 once used and on a stop
};
