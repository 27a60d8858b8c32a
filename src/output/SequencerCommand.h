// One sequencer command string in; what it asks for (verb, device alias, file, start, status item) out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class SeqVerb { Open, Play, Pause, Stop, Close, CloseAll, Status };
enum class SeqStatusItem { Mode, Length, Position };

struct SequencerCommand {
    SeqVerb verb = SeqVerb::CloseAll;
    std::string alias;        // the device the command is for (open: the alias it gets)
    std::string path;         // open: the file, as written in the command
    std::optional<long> from; // play: where to start, in the sequencer's time unit
    bool notify = false;      // play: send the end-of-play notification
    SeqStatusItem item = SeqStatusItem::Mode;
};

// The commands the player sends, with keywords in any letter case and any run of blanks between
// words:
//   open FILE type sequencer alias NAME      (FILE may stand in double quotes)
//   play NAME [from N] [notify]
//   pause NAME | stop NAME | close NAME | close all
//   status NAME mode|length|position
// Nothing for any other text, a missing or repeated word, or a start that is not a whole number
// from 0 up.
std::optional<SequencerCommand> ParseSequencerCommand(std::string_view text);

// Letter case does not matter in aliases and keywords.
bool SameWord(std::string_view a, std::string_view b);
