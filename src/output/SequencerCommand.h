// One sequencer command string in; what it asks for (verb, device alias, file, start, status item) out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zezi {

enum class SeqVerb { Open, Play, Pause, Stop, Close, CloseAll, Status, Set };
enum class SeqStatusItem { Mode, Length, Position };

struct SequencerCommand {
    SeqVerb verb = SeqVerb::CloseAll;
    std::string alias;        // the device the command is for (open: the alias it gets)
    std::string path;         // open: the file, as written in the command
    std::optional<long> from; // play: where to start, in the sequencer's time unit
    std::optional<long> to;   // play: where to stop, as at the end of the file; none: the end
    bool notify = false;      // play: send the end-of-play notification
    SeqStatusItem item = SeqStatusItem::Mode;
    long speed = 1000; // set: playback speed in thousandths of the file's own tempo
};

// The commands the player sends, with keywords in any letter case and any run of blanks between
// words:
//   open FILE type sequencer alias NAME      (FILE may stand in double quotes)
//   play NAME [from N] [to N] [notify]
//   pause NAME | stop NAME | close NAME | close all
//   status NAME mode|length|position
//   set NAME speed N                         (N from 1 to 10000; 1000 is the file's own tempo)
// Nothing for any other text, a missing or repeated word, or a start that is not a whole number
// from 0 up.
std::optional<SequencerCommand> ParseSequencerCommand(std::string_view text);

// Letter case does not matter in aliases and keywords.
bool SameWord(std::string_view a, std::string_view b);

} // namespace zezi
