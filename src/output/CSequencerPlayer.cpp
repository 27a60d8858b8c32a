// The sequencer in; open, play, pause and status commands answered with 1/0 or a number out.
#include "output/CSequencerPlayer.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr std::size_t kAnswerCapacity = 255; // a 256-byte buffer with its terminating zero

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

int CSequencerPlayer::Query(const std::string& command, std::string& answer) {
    const int result = sequencer_->SendCommand(command, answer);
    LastError = result;
    if (answer.size() > kAnswerCapacity)
        answer.resize(kAnswerCapacity);
    return result;
}

int CSequencerPlayer::Send(const std::string& command) {
    std::string answer;
    return Query(command, answer) == 0 ? 1 : 0;
}

int CSequencerPlayer::Open(const std::string& path) {
    if (!Send("close all"))
        return 0;
    State = 0;
    if (!Send("open " + path + " type sequencer alias " + kSequencerAlias))
        return 0;
    State = 1;
    return 1;
}

int CSequencerPlayer::Play(int from) {
    if (!Send(DeviceCommand("play", " from " + std::to_string(from) + " notify")))
        return 0;
    State = 2;
    return 1;
}

int CSequencerPlayer::Play(int from, int to) {
    if (!Send(
            DeviceCommand("play", " from " + std::to_string(from) + " to " + std::to_string(to) + " notify")))
        return 0;
    State = 2;
    return 1;
}

int CSequencerPlayer::Pause() {
    if (!Send(DeviceCommand("pause")))
        return 0;
    State = 3;
    return 1;
}

int CSequencerPlayer::GetMode() {
    std::string answer;
    if (Query(DeviceCommand("status", " mode"), answer) != 0)
        return SEQ_MODE_OTHER;
    return ModeCodeOfAnswer(answer);
}

int CSequencerPlayer::NumberOf(const std::string& command) {
    std::string answer;
    if (Query(command, answer) != 0)
        return -1;
    // A leading decimal number, as atoi reads it; a number too large for an int is held at its limit.
    const long value = std::strtol(answer.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int CSequencerPlayer::GetLength() {
    return NumberOf(DeviceCommand("status", " length"));
}

int CSequencerPlayer::GetPosition() {
    return NumberOf(DeviceCommand("status", " position"));
}
