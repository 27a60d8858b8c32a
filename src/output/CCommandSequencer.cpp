// Sequencer command strings in; a file played by an engine, status answers and notifications out.
#include "output/CCommandSequencer.h"

#include "files/FileService.h"
#include "files/Paths.h"

#include <algorithm>

namespace zezi {

namespace {

// Polls a refused move is tried again before it is given up (about a second at the window's pace).
constexpr int kMaxSeekRetries = 40;

} // namespace

CCommandSequencer::CCommandSequencer(std::unique_ptr<ISequencerEngine> engine) : engine_(std::move(engine)) {}

CCommandSequencer::~CCommandSequencer() {
    if (open_)
        engine_->Unload();
}

int CCommandSequencer::SendCommand(const std::string& command, std::string& answer) {
    answer.clear();
    const std::optional<SequencerCommand> cmd = ParseSequencerCommand(command);
    if (!cmd)
        return SEQ_ERR_UNKNOWN_COMMAND;
    switch (cmd->verb) {
    case SeqVerb::CloseAll:
        Close();
        return 0;
    case SeqVerb::Open:
        return Open(cmd->path, cmd->alias);
    default:
        break;
    }
    if (!open_ || !SameWord(cmd->alias, alias_))
        return SEQ_ERR_NO_DEVICE;
    switch (cmd->verb) {
    case SeqVerb::Play:
        return Play(cmd->from, cmd->to, cmd->notify);
    case SeqVerb::Set:
        speed_ = cmd->speed;
        engine_->SetTempoFactor(static_cast<double>(speed_) / 1000.0);
        return 0;
    case SeqVerb::Pause:
        if (mode_ == Mode::Playing) {
            EndPendingPlay(kNotifyAborted);
            engine_->Halt();
            mode_ = Mode::Paused;
        }
        return 0;
    case SeqVerb::Stop:
        EndPendingPlay(kNotifyAborted);
        if (mode_ != Mode::Stopped)
            engine_->Halt();
        mode_ = Mode::Stopped;
        return 0;
    case SeqVerb::Close:
        Close();
        return 0;
    case SeqVerb::Status:
        answer = StatusAnswer(cmd->item);
        return 0;
    default:
        return SEQ_ERR_UNKNOWN_COMMAND;
    }
}

int CCommandSequencer::Open(const std::string& path, const std::string& alias) {
    if (open_)
        return SEQ_ERR_ALIAS_IN_USE;
    const std::string native = ToNativeSeparators(path);
    std::string bytes;
    if (!ReadWholeFile(native, bytes))
        return SEQ_ERR_FILE;
    std::optional<MidiTiming> timing = ReadMidiTiming(bytes);
    if (!timing)
        return SEQ_ERR_FILE;
    if (!engine_->Load(native))
        return SEQ_ERR_OUTPUT;
    speed_ = 1000;
    endTick_.reset();
    engine_->SetTempoFactor(1.0);
    engine_->SetEndTick(-1);
    open_ = true;
    alias_ = alias;
    path_ = native;
    timing_ = std::move(*timing);
    mode_ = Mode::Stopped;
    ended_ = false;
    pendingSeek_.reset();
    notifyPending_ = false;
    return 0;
}

int CCommandSequencer::Play(std::optional<long> from, std::optional<long> to, bool notify) {
    if (from && *from > timing_.LengthMs())
        return SEQ_ERR_OUT_OF_RANGE;
    EndPendingPlay(kNotifySuperseded);
    if (ended_) {
        // The engine cannot replay a file it has finished: load it afresh.
        engine_->Unload();
        if (!engine_->Load(path_)) {
            open_ = false;
            mode_ = Mode::Stopped;
            return SEQ_ERR_OUTPUT;
        }
        engine_->SetTempoFactor(static_cast<double>(speed_) / 1000.0);
        ended_ = false;
        if (!from)
            from = timing_.LengthMs(); // it continues where it ended, which is the end
    }
    if (!from && mode_ != Mode::Playing && !pendingSeek_) {
        // Continuing after a pause moves to where it halted, so that the engine takes up its
        // clock from there.
        pendingSeek_ = std::max(0, engine_->CurrentTick());
    }
    if (from) {
        const int tick =
            static_cast<int>(std::min(timing_.MsToTicks(static_cast<double>(*from)), timing_.totalTicks));
        pendingSeek_ = tick;
    }
    // Every play command says where it stops: without "to" it plays to the end of the file.
    endTick_.reset();
    if (to)
        endTick_ =
            static_cast<int>(std::min(timing_.MsToTicks(static_cast<double>(*to)), timing_.totalTicks));
    // A window that starts at or behind its end is over at once.
    const int startTick = pendingSeek_ ? *pendingSeek_ : std::max(0, engine_->CurrentTick());
    insideWindow_ = endTick_ && startTick >= *endTick_;
    engine_->SetEndTick(endTick_ ? *endTick_ : -1);
    seekRetries_ = 0;
    if (pendingSeek_ && engine_->Seek(*pendingSeek_))
        pendingSeek_.reset();
    if (mode_ != Mode::Playing) {
        if (!engine_->Start())
            return SEQ_ERR_OUTPUT;
        mode_ = Mode::Playing;
    }
    notifyPending_ = notify;
    return 0;
}

void CCommandSequencer::Close() {
    if (!open_)
        return;
    EndPendingPlay(kNotifyAborted);
    engine_->Unload();
    open_ = false;
    alias_.clear();
    mode_ = Mode::Stopped;
    ended_ = false;
    pendingSeek_.reset();
    endTick_.reset();
}

bool CCommandSequencer::PastWindowEnd(int tick) {
    if (!endTick_)
        return false;
    if (tick < *endTick_)
        insideWindow_ = true;
    return tick >= *endTick_ && insideWindow_;
}

void CCommandSequencer::EndPendingPlay(int flags) {
    if (!notifyPending_)
        return;
    notifyPending_ = false;
    due_.push_back(flags);
}

int CCommandSequencer::PositionMs() const {
    if (pendingSeek_)
        return timing_.WholeMs(static_cast<std::uint32_t>(*pendingSeek_));
    if (ended_)
        return timing_.LengthMs();
    const int tick = std::max(0, engine_->CurrentTick());
    return timing_.WholeMs(std::min(static_cast<std::uint32_t>(tick), timing_.totalTicks));
}

std::string CCommandSequencer::StatusAnswer(SeqStatusItem item) const {
    switch (item) {
    case SeqStatusItem::Mode:
        if (mode_ == Mode::Playing)
            return pendingSeek_ ? "seeking" : "playing";
        return mode_ == Mode::Paused ? "paused" : "stopped";
    case SeqStatusItem::Length:
        return std::to_string(timing_.LengthMs());
    case SeqStatusItem::Position:
        return std::to_string(PositionMs());
    }
    return {};
}

std::string CCommandSequencer::ErrorText(int code) const {
    return code == SEQ_ERR_OUTPUT ? engine_->FailureText() : std::string();
}

bool CCommandSequencer::Poll() {
    if (open_ && mode_ == Mode::Playing) {
        if (pendingSeek_) {
            // A move the engine keeps refusing is given up, so that the end of play is noticed.
            if (engine_->Seek(*pendingSeek_) || ++seekRetries_ >= kMaxSeekRetries)
                pendingSeek_.reset();
        } else if (engine_->Finished() || engine_->CurrentTick() >= static_cast<int>(timing_.totalTicks)) {
            // The end of the file; halting also ends a note whose note-off never comes, which
            // would otherwise keep the engine playing past the end.
            engine_->Halt();
            mode_ = Mode::Stopped;
            ended_ = true;
            EndPendingPlay(kNotifySuccessful);
        } else if (PastWindowEnd(engine_->CurrentTick())) {
            // The end of a play window counts as the end of the performance; the file stays
            // loaded, so the next play only moves.
            engine_->Halt();
            mode_ = Mode::Stopped;
            endTick_.reset();
            engine_->SetEndTick(-1);
            EndPendingPlay(kNotifySuccessful);
        }
    }
    std::vector<int> due;
    due.swap(due_);
    for (int flags : due)
        if (target_)
            target_(flags);
    return (open_ && mode_ == Mode::Playing) || !due_.empty();
}

} // namespace zezi
