// Sequencer command strings in; a status code, a text answer and end-of-play notifications out.
#pragma once

#include <functional>
#include <string>

namespace zezi {

// Flags of the end-of-play notification.
inline constexpr int kNotifySuccessful = 1; // the sequence played to its end
inline constexpr int kNotifySuperseded = 2; // a new play command replaced the pending one
inline constexpr int kNotifyAborted = 4;    // pause, stop or close ended the pending play
inline constexpr int kNotifyFailure = 8;    // the device failed while playing

// A MIDI sequencer driven by text commands such as "play MELODYMIDI from 0 notify".
class ISequencer {
public:
    virtual ~ISequencer() = default;

    // Runs one command. Returns 0 on success and a nonzero error code otherwise; status queries
    // put their answer into answer, other commands leave it empty.
    virtual int SendCommand(const std::string& command, std::string& answer) = 0;

    // Where the notification of a play command sent with "notify" goes; an empty target drops them.
    virtual void SetNotifyTarget(std::function<void(int flags)> target) = 0;

    // Called on the window's thread: notices the end of play and delivers the notifications that
    // are due, never from inside SendCommand. Returns whether it must be called again soon
    // (something plays or waits to be delivered).
    virtual bool Poll() = 0;

    // Why a command failed with code, in words for the window's message; empty when there is
    // nothing to add to the code.
    virtual std::string ErrorText(int) const { return {}; }
    // The sound font to play with (a path; empty for the sequencer's own default). It may be
    // loaded in the background from now on, so that the next open does not wait for it.
    virtual void UseSoundFont(const std::string&) {}
};

} // namespace zezi
