// The sequencer in; open, play, pause, stop, close and status commands answered with 1/0 or a number out.
#pragma once

#include "output/ISequencer.h"

#include <functional>
#include <memory>
#include <string>

namespace zezi {

// The device alias every command names.
inline constexpr const char* kSequencerAlias = "MELODYMIDI";

// Sequencer modes as GetMode reports them.
enum SequencerMode {
    SEQ_MODE_STOPPED = 1, // stopped or open
    SEQ_MODE_PLAYING = 2,
    SEQ_MODE_PAUSED = 3,
    SEQ_MODE_SEEKING = 4,
    SEQ_MODE_OTHER = 5, // not ready, or anything else
};

// The mode code of a "status ... mode" answer.
int ModeCodeOfAnswer(const std::string& answer);

// What the player has done with the device, as the commands that succeeded left it.
enum class PlayerState {
    Closed = 0,  // no file open
    Stopped = 1, // file open and stopped
    Playing = 2,
    Paused = 3,
};

class CSequencerPlayer {
public:
    explicit CSequencerPlayer(std::unique_ptr<ISequencer> sequencer);

    PlayerState State = PlayerState::Closed;
    // Playing or paused: a play is under way.
    bool InPlay() const { return State == PlayerState::Playing || State == PlayerState::Paused; }

    // Where the end-of-play notifications go (the main window's handler); none until set.
    void SetNotifyWindow(std::function<void(int flags)> window);

    // Each returns 1 on success and 0 when the sequencer refused the command.
    // Opens the file at path (quoted in the command when it holds blanks).
    int Open(const std::string& path);
    int Play(int from);
    // Plays from `from` and stops at `to`, which ends the play as the end of the file does.
    int Play(int from, int to);
    int Pause();
    int Stop();
    // Closes the open file; CloseAll closes every device of the sequencer.
    int Close();
    int CloseAll();
    // The playing speed in thousandths of the file's own tempo.
    int SetSpeed(int thousandths);
    // The sequence played to its end: the file stays open, stopped.
    void PlayedToEnd() { State = PlayerState::Stopped; }

    // The sequencer's mode code; does not change State.
    int GetMode();
    // The number in the answer, or -1 when the command fails.
    int GetLength();
    int GetPosition();

    ISequencer& Sequencer() { return *sequencer_; }
    // The sequencer's code for the last command sent, 0 when it succeeded.
    int LastError() const { return lastError_; }

private:
    // The command's result code; the answer is cut to what a 256-byte buffer holds.
    int Query(const std::string& command, std::string& answer);
    // One command whose answer is not used.
    int Send(const std::string& command);
    // Send, and on success the state becomes `after`.
    int SendAndSet(const std::string& command, PlayerState after);
    int NumberOf(const std::string& command);

    std::unique_ptr<ISequencer> sequencer_;
    int lastError_ = 0;
};

} // namespace zezi
