// zezi-cli's command line in; the error check lines or a written MIDI file, messages and an exit code out.
#pragma once

#include "cli/CliOutput.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <optional>
#include <string>
#include <vector>

namespace zezi {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFindings = 1; // check: errors found; midi: nothing to play
inline constexpr int kExitFailure = 2;  // usage error, unreadable or unwritable file

struct CliRunMode {
    // Standard output is a terminal: check rows are followed by their source line and a caret line.
    bool terminal = false;
};

// Runs one command; args are the arguments after the program name.
int RunZeziCli(const std::vector<std::string>& args, CCliOutput& out, CCliOutput& err,
               const CliRunMode& mode = {});

// The instrument value for a catalogue number as the instrument list shows it (1-128, 201, 202,
// 301-339), or nothing for any other text.
std::optional<int> InstrumentValueFromNumber(const std::string& number);

// One line per error row of the checked text (output/ErrorRows.h): "label:LINE:COL: MESSAGES" for a
// span, in span order, then "label: MESSAGES" for the flags without a span. The text is converted
// as the error check converts it (at most its first 20,000 bytes). With withSource, each span's
// line is followed by its source line (UTF-8) and a caret line under the span, as compilers print them.
std::vector<std::string> CheckLines(const std::string& label, const std::string& cp932Text, int instrument,
                                    bool withSource = false);

struct ScoreRead;

// Fills a fresh workspace from the midi command's inputs: score files (one part each, in order,
// named after the file, included, with the given instrument value) or one project file. Returns
// false with a one-line reason naming the file. `reads`, when given, holds the score files read
// already (CConversionWorkers::ScoreReads), in input order; their texts are moved out.
bool LoadMidiInputs(CPartWorkspace& workspace, IWindowOps& window, const std::vector<std::string>& inputs,
                    int instrument, std::string& error, std::vector<ScoreRead>* reads = nullptr);

} // namespace zezi
