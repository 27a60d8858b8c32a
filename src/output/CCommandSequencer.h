// Sequencer command strings in; a file played by an engine, status answers and notifications out.
#pragma once

#include "output/ISequencer.h"
#include "output/MidiTiming.h"
#include "output/SequencerCommand.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zezi {

// Error codes of SendCommand; 0 is success.
enum SequencerError {
    SEQ_ERR_UNKNOWN_COMMAND = 1, // not one of the commands the sequencer understands
    SEQ_ERR_NO_DEVICE = 2,       // no device is open under that alias
    SEQ_ERR_ALIAS_IN_USE = 3,    // open: a device is open already
    SEQ_ERR_FILE = 4,            // open: the file is missing or not a Standard MIDI File
    SEQ_ERR_OUTPUT = 5,          // the synthesizer or the audio output could not be opened or started
    SEQ_ERR_OUT_OF_RANGE = 6,    // play: the start lies beyond the end
};

// One MIDI file loaded for playing, with its position in the file's ticks. Implemented over
// FluidSynth, and by test doubles.
class ISequencerEngine {
public:
    virtual ~ISequencerEngine() = default;
    // Loads the file and opens the audio output, at tick 0 and not playing. False when either
    // fails; nothing stays open then.
    virtual bool Load(const std::string& path) = 0;
    virtual void Unload() = 0;
    // Plays on from the current tick.
    virtual bool Start() = 0;
    // Stops playing, keeping the position; sounding notes are released.
    virtual void Halt() = 0;
    // Moves to the tick; false while an earlier move is not yet done.
    virtual bool Seek(int tick) = 0;
    virtual int CurrentTick() = 0;
    // True when the engine is no longer playing: after the end of the file or after Halt. After
    // an end the file must be loaded again to play again.
    virtual bool Finished() = 0;
    // Plays at factor times the file's tempo; ticks, and so positions, keep their meaning.
    virtual void SetTempoFactor(double factor) = 0;
    // Notes due at or after the tick are not sounded (-1: none), so that nothing of what follows
    // a play window is heard before the window's end is noticed.
    virtual void SetEndTick(int tick) = 0;
    // Why the last Load failed, for the window's message.
    virtual std::string FailureText() const { return {}; }
    // The sound font for the next Load; see ISequencer::UseSoundFont.
    virtual void UseSoundFont(const std::string&) {}
};

// The command interpreter shared by every engine: one device at a time, opened under an alias.
// Positions and lengths are in milliseconds.
// Runs on one thread; the engine may play on a thread of its own.
class CCommandSequencer : public ISequencer {
public:
    explicit CCommandSequencer(std::unique_ptr<ISequencerEngine> engine);
    ~CCommandSequencer() override;
    CCommandSequencer(const CCommandSequencer&) = delete;
    CCommandSequencer& operator=(const CCommandSequencer&) = delete;

    int SendCommand(const std::string& command, std::string& answer) override;
    void SetNotifyTarget(std::function<void(int flags)> target) override { target_ = std::move(target); }
    bool Poll() override;
    std::string ErrorText(int code) const override;
    void UseSoundFont(const std::string& path) override { engine_->UseSoundFont(path); }

private:
    enum class Mode { Stopped, Playing, Paused };

    int Open(const std::string& path, const std::string& alias);
    int Play(std::optional<long> from, std::optional<long> to, bool notify);
    // The play window's end has been passed (only once the position was seen inside the window,
    // since a move lands a little after it was asked for).
    bool PastWindowEnd(int tick);
    void Close();
    // A play command with "notify" is pending: it ends now with these flags.
    void EndPendingPlay(int flags);
    std::string StatusAnswer(SeqStatusItem item) const;
    int PositionMs() const;

    std::unique_ptr<ISequencerEngine> engine_;
    std::function<void(int)> target_;
    std::vector<int> due_; // notifications waiting for Poll

    bool open_ = false;
    std::string alias_;
    std::string path_; // native form
    MidiTiming timing_;
    Mode mode_ = Mode::Stopped;
    bool ended_ = false;             // played to the end; the engine must load the file again
    std::optional<int> pendingSeek_; // a move the engine could not take yet
    int seekRetries_ = 0;
    bool notifyPending_ = false;
    std::optional<int> endTick_; // play ... to: where this play stops
    bool insideWindow_ = false;
    long speed_ = 1000; // thousandths of the file's tempo
};

} // namespace zezi
