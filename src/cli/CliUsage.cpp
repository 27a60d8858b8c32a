// The tables of zezi-cli's commands and options in; its one-line usage, --help text and version out.
#include "cli/CliUsage.h"

#include "ZeziVersion.h"
#include "engine/Instruments.h"

#include <vector>

namespace zezi {

namespace {

// One row of the command table. CliUsageLine reads only the synopsis, CliHelpText all three
// fields. The texts hold no indent and no final line feed, because CliHelpText adds both.
struct CommandUsage {
    const char* synopsis; // after "zezi-cli "
    const char* purpose;  // one or more lines, each without its indent
    const char* example;  // a whole command line
};

// Every command, in the order the help lists them. A new command adds its line here.
constexpr CommandUsage kCommands[] = {
    {"check FILE.abc [--instrument N]",
     "Checks one score as the window's error check does and prints\n"
     "FILE:LINE:COL: MESSAGES for each error (FILE: MESSAGES for one\n"
     "without a place), with the source line on a terminal.",
     "zezi-cli check melody.abc --instrument 25"},
    {"midi INPUT... -o OUT.mid [--instrument N]",
     "Writes the Standard MIDI File that playback plays. INPUT is up to 18\n"
     "score files (one part each, in order) or one .abcp project.",
     "zezi-cli midi melody.abc bass.abc -o song.mid"},
    {"render INPUT... -o OUT.wav [--soundfont FILE] [--instrument N]",
     "Renders that MIDI file into a 44.1 kHz 16-bit stereo WAV file, offline,\n"
     "with the sound font chosen in the window (or the installed one).",
     "zezi-cli render melody.abc bass.abc -o song.wav"},
};

// The meaning is a std::string because the instrument entry is joined at run time with
// CatalogueNumberList(); that is why the options come from a function and not from a constexpr
// table like kCommands.
struct OptionUsage {
    const char* names;
    std::string meaning;
};

// Every option, in the order the help lists them.
std::vector<OptionUsage> Options() {
    return {
        {"--instrument N", "the instrument of score files: its number in the instrument list,\n" +
                               CatalogueNumberList() + " (default 1)"},
        {"-o, --output OUT.mid", "the file that midi writes (replaced whole, only on success);\n"
                                 "- writes to standard output, a FIFO or device is written as it stands"},
        {"--soundfont FILE", "the sound font (.sf2/.sf3) that render uses"},
        {"-h, --help", "print this help and exit"},
        {"--version", "print the version and exit"},
    };
}

// Must stay in step with kExitSuccess, kExitFindings and kExitFailure in CliCommands.h, since
// nothing ties this text to those values.
constexpr const char* kExitCodes = "Exit status:\n"
                                   "  0  success\n"
                                   "  1  check found errors; midi or render had nothing to play\n"
                                   "  2  a wrong command line, or a file that cannot be read or written\n";

// text with every line after a newline indented as well.
std::string Indented(const std::string& indent, const std::string& text) {
    // The indent goes in first and again after each line feed: "a\nb" with two spaces gives "  a\n
    // b". A text ending in a line feed would leave a stray indent behind it.
    std::string out = indent;
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += indent;
    }
    return out;
}

} // namespace

std::string CliUsageLine() {
    std::string line = "usage:";
    // Needs the reference: the first entry is known by its address, and a copy would never match
    // kCommands, so " | " would also stand before the first command.
    for (const CommandUsage& command : kCommands)
        line += std::string(&command == kCommands ? " " : " | ") + "zezi-cli " + command.synopsis;
    return line;
}

std::string CliHelpText() {
    std::string text = "usage: zezi-cli COMMAND [ARGUMENTS...]\n"
                       "       zezi-cli --help | --version\n"
                       "\n"
                       "Checks and converts Didu-ABC score files without a window.\n"
                       "\n"
                       "Commands:\n";
    for (const CommandUsage& command : kCommands) {
        text += std::string("  ") + command.synopsis + "\n";
        text += Indented("      ", command.purpose) + "\n";
        text += std::string("      example: ") + command.example + "\n";
    }
    text += "\nOptions:\n";
    // The vector Options() returns is a temporary that the range-for keeps alive until the loop
    // ends.
    for (const OptionUsage& option : Options()) {
        text += std::string("  ") + option.names + "\n";
        text += Indented("      ", option.meaning) + "\n";
    }
    // The last option has already ended its line, so this line feed makes the blank line before
    // the exit codes, which bring their own final one.
    return text + "\n" + kExitCodes;
}

std::string CliVersionText() {
    // No line feed is added here, nor in CliUsageLine, unlike the help text.
    return std::string("zezi-cli ") + kZeziVersion;
}

} // namespace zezi
