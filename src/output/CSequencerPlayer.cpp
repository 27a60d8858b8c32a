// The sequencer in; open, play, pause and status commands answered with 1/0 or a number out.
#include "output/CSequencerPlayer.h"

#include <climits>
#include <cstdlib>

namespace zezi {

namespace {

constexpr std::size_t kAnswerCapacity = 255; // a 256-byte buffer with its terminating zero

// The caller's rest must bring its own leading blank: "play" with " from 0 notify" becomes "play
// MELODYMIDI from 0 notify".
std::string DeviceCommand(const char* verb, const std::string& rest = {}) {
    return std::string(verb) + " " + kSequencerAlias + rest;
}

} // namespace

int ModeCodeOfAnswer(const std::string& answer) {
    static constexpr struct {
        const char* word;
        int code;
    } kModes[] = {
        {"not ready", SEQ_MODE_OTHER}, {"paused", SEQ_MODE_PAUSED},   {"playing", SEQ_MODE_PLAYING},
        {"stopped", SEQ_MODE_STOPPED}, {"open", SEQ_MODE_STOPPED},    {"parked", SEQ_MODE_OTHER},
        {"recording", SEQ_MODE_OTHER}, {"seeking", SEQ_MODE_SEEKING},
    };
    // The whole answer has to match, case included, so an empty answer falls through to
    // SEQ_MODE_OTHER.
    for (const auto& mode : kModes)
        if (answer == mode.word)
            return mode.code;
    return SEQ_MODE_OTHER;
}

CSequencerPlayer::CSequencerPlayer(std::unique_ptr<ISequencer> sequencer)
    : sequencer_(std::move(sequencer)) {}

void CSequencerPlayer::SetNotifyWindow(std::function<void(int flags)> window) {
    sequencer_->SetNotifyTarget(std::move(window));
}

// Every command of this class passes through here, status queries included, and each overwrites
// lastError_. Read LastError before sending anything else, or a later success resets it to 0.
int CSequencerPlayer::Query(const std::string& command, std::string& answer) {
    const int result = sequencer_->SendCommand(command, answer);
    lastError_ = result;
    if (answer.size() > kAnswerCapacity)
        answer.resize(kAnswerCapacity);
    return result;
}

int CSequencerPlayer::Send(const std::string& command) {
    std::string answer;
    return Query(command, answer) == 0 ? 1 : 0;
}

// A refused command leaves State as it was: a pause that fails during play still reads Playing.
int CSequencerPlayer::SendAndSet(const std::string& command, PlayerState after) {
    if (!Send(command))
        return 0;
    State = after;
    return 1;
}

int CSequencerPlayer::Open(const std::string& path) {
    // The command splits words at blanks: a path with blanks stands in quotes.
    const std::string word = path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
    // Closing comes first because CCommandSequencer refuses a second open while a file is loaded.
    // If the open then fails, State stays Closed and LastError holds the open's code.
    return CloseAll() && SendAndSet("open " + word + " type sequencer alias " + kSequencerAlias,
                                    PlayerState::Stopped)
               ? 1
               : 0;
}

// With no "to", CCommandSequencer drops the end of any earlier window and plays to the end of the
// file.
int CSequencerPlayer::Play(int from) {
    return SendAndSet(DeviceCommand("play", " from " + std::to_string(from) + " notify"),
                      PlayerState::Playing);
}

int CSequencerPlayer::Play(int from, int to) {
    return SendAndSet(
        DeviceCommand("play", " from " + std::to_string(from) + " to " + std::to_string(to) + " notify"),
        PlayerState::Playing);
}

int CSequencerPlayer::Pause() {
    return SendAndSet(DeviceCommand("pause"), PlayerState::Paused);
}

int CSequencerPlayer::Stop() {
    return SendAndSet(DeviceCommand("stop"), PlayerState::Stopped);
}

int CSequencerPlayer::Close() {
    return SendAndSet(DeviceCommand("close"), PlayerState::Closed);
}

// Unlike Close, this names no alias, so CCommandSequencer accepts it even when nothing is open;
// Open relies on that.
int CSequencerPlayer::CloseAll() {
    return SendAndSet("close all", PlayerState::Closed);
}

// 1000 is the file's own tempo and 500 is half of it. CCommandSequencer goes back to 1000 at each
// open, so a speed has to be sent again after Open.
int CSequencerPlayer::SetSpeed(int thousandths) {
    return Send(DeviceCommand("set", " speed " + std::to_string(thousandths)));
}

int CSequencerPlayer::GetMode() {
    std::string answer;
    if (Query(DeviceCommand("status", " mode"), answer) != 0)
        return SEQ_MODE_OTHER;
    return ModeCodeOfAnswer(answer);
}

// An answer without leading digits gives 0, whereas -1 reports a refused command.
int CSequencerPlayer::NumberOf(const std::string& command) {
    std::string answer;
    if (Query(command, answer) != 0)
        return -1;
    // A leading decimal number, as atoi reads it; a number too large for an int is held at its limit.
    const long value = std::strtol(answer.c_str(), nullptr, 10);
    // Matters where long is wider than int; elsewhere strtol itself stops at the limit.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int CSequencerPlayer::GetLength() {
    return NumberOf(DeviceCommand("status", " length"));
}

// In milliseconds. While a move is still pending, CCommandSequencer answers with the move's
// target.
int CSequencerPlayer::GetPosition() {
    return NumberOf(DeviceCommand("status", " position"));
}

} // namespace zezi
