// zezi-cli's command line in; the error check lines or a written MIDI file, messages and an exit code out.
#pragma once

#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFindings = 1; // check: errors found; midi: nothing to play
inline constexpr int kExitFailure = 2;  // usage error, unreadable or unwritable file

// Runs one command; args are the arguments after the program name. exiting says that the process
// ends as soon as this returns, so memory need not be handed back.
int RunZeziCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool exiting = false);

// The instrument value for a catalogue number as the instrument list shows it (1-128, 201, 202,
// 301-339), or nothing for any other text.
std::optional<int> InstrumentValueFromNumber(const std::string& number);

// The messages of every result-table flag that shares a bit with code, in table order, joined by "; ".
std::string JoinFlagMessages(std::uint32_t code);

// One line per error span of the checked text, "label:LINE:COL: MESSAGES", in span order. The text
// is converted as the error check converts it (at most its first 20,000 bytes).
std::vector<std::string> CheckLines(const std::string& label, const std::string& cp932Text, int instrument);

// Fills a fresh workspace from the midi command's inputs: score files (one part each, in order,
// named after the file, included, with the given instrument value) or one project file. Returns
// false with a one-line reason naming the file.
bool LoadMidiInputs(CPartWorkspace& workspace, IWindowOps& window, const std::vector<std::string>& inputs,
                    int instrument, std::string& error);
