// Play, stop, timer and notification events in; sequencer commands, file rewrites and control changes out.
#pragma once

#include "files/RunFolder.h"
#include "output/CSequencerPlayer.h"
#include "output/ISequencer.h"
#include "output/PracticeWindow.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

// The temporary MIDI files, in a folder made for this run (CRunFolder): the ensemble, and the
// current part alone for practising it, written beside the ensemble's file, never over it.
inline constexpr const char* kTempMidiFile = "DiduMIDI.tmp";
inline constexpr const char* kPartMidiFile = "DiduPart.tmp";

// Playback speed for practice, in percent of the score's tempo.
inline constexpr int kMinTempoPercent = 50;
inline constexpr int kMaxTempoPercent = 150;

// Play button icons: a play triangle while nothing plays, pause bars while playing.
inline constexpr int kPlayIcon = 134;
inline constexpr int kPauseIcon = 135;

// Period of the playback timer, which runs only while the sequencer plays.
inline constexpr int kPlaybackTimerMs = 50;
// How long the device stays open after a performance played to its end, so its last notes ring out.
inline constexpr int kEndOfPlayWaitMs = 1000;

// Elapsed and total time of the play, "0:42 / 3:15" (minutes and seconds, from milliseconds).
std::string PlayTimeText(int positionMs, int lengthMs);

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
    // Runs then once the given time has passed; the window goes on painting and taking input.
    virtual void AfterWait(int milliseconds, std::function<void()> then) = 0;
    // The elapsed and total time shown next to the slider.
    virtual void ShowPlayTime(int positionMs, int lengthMs) = 0;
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

    // The window is destroyed: the sequencer is closed and the temporary files deleted.
    void OnDestroy();

    // The bytes a play would play now, converted and written as a play does it (with the same
    // warnings report); nothing when there is nothing to play or the file could not be written.
    std::optional<std::string> FileToExport();
    // The sound font playback uses from now on (empty: the sequencer's default search).
    void UseSoundFont(const std::string& path);

    // ---- Practice ----
    // Shift+F11: every part F11 plays, from the start of the note under or after byte `pos` of the
    // current part's text. Ctrl+F11: from the first to the end of the last note whose text
    // overlaps [start, end), then the end of play (or the window again while loopWindow is set);
    // with onlyCurrentPart the current part alone. Each returns 1 when the sequencer plays; a
    // failure leaves playback stopped.
    int PlayFromCursor(std::uint32_t pos);
    int PlaySelection(std::uint32_t start, std::uint32_t end);
    bool loopWindow = false;
    bool onlyCurrentPart = false;
    // The speed of every playback, 50 to 150 percent of the score's tempo; positions, the slider
    // and the files keep the score's time.
    void SetTempoPercent(int percent);
    int TempoPercent() const { return tempoPercent_; }
    // The window of time the selection playback plays, while it plays or is paused.
    const std::optional<PlayWindow>& Window() const { return playWindow_; }

    CSequencerPlayer& Player() { return player_; }
    // The full path of a temporary file (kTempMidiFile, kPartMidiFile); the run's folder is made
    // when first asked for. Empty when it cannot be made.
    std::string RunFile(const char* name) { return runFolder_.FilePath(name); }

private:
    // Converts when a part needs it and writes the temporary file when anything changed; 1 when
    // the file is ready to play.
    int ApplyRewriteRule();
    // The checks, conversion, writing and warnings report before a play; 1 when the file is ready.
    int PrepareFile();
    int CloseForResume();
    // Opens a temporary file in the sequencer.
    int OpenInSequencer(const char* name);
    // The end-of-play wait has passed: the device is closed and the controls tidied up.
    void FinishEndOfPlay();
    // Controls after a notification: icon and timer unless it plays, slider at 0 when stopped.
    void TidyAfterNotify();
    // Tells the user why sound could not start, when the sequencer can say it.
    void ReportSoundFailure();
    // Runs a command now, or after the end-of-play wait when that is under way.
    bool DeferredDuringWait(void (CPlaybackController::*command)());
    // Opening a file at nextStart_: the slider shows the start before the first timer tick.
    void ShowStartOnSlider(int from);
    // The current part converted if its text changed, and written alone to its own file.
    int PreparePartFile();
    void ConvertCurrentIfChanged();
    // Opens the file and plays from `from` (to the window's end, if any), the slider set there.
    int OpenAndPlay(const char* file, int from, std::optional<PlayWindow> window);
    // Play from `from`, to the window's end when there is one.
    int PlayAt(int from);
    // The tempo factor to the open device.
    void SendTempo(bool evenAtFullSpeed = false);
    void ShowStopped();
    int FailPractice();

    CPartWorkspace& workspace_;
    IWindowOps& window_;
    IPlaybackView& view_;
    CSequencerPlayer player_;
    CRunFolder runFolder_;
    const char* file_ = kTempMidiFile; // the file open in the sequencer
    std::optional<PlayWindow> playWindow_;
    int tempoPercent_ = 100;
    bool endWait_ = false; // the end-of-play wait is under way
    std::vector<void (CPlaybackController::*)()> deferred_;
    int lengthMs_ = 0;  // the length the timer took last
    int nextStart_ = 0; // where the next start begins; back to 0 once used and on a stop
};

} // namespace zezi
