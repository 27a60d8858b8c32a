// The desktop program's arguments in; what the start does with them (files to open, version, usage) out.
#pragma once

#include <string>
#include <vector>

namespace zezi {

struct StartRequest {
    enum class Action { Run, PrintVersion, PrintHelp, Refuse };
    Action action = Action::Run;
    std::vector<std::string> scores; // score files to open as a drop of them does, in order
    std::string project;             // a project to open instead (then scores is empty)
    std::string problem;             // for Refuse: what is wrong with the command line
};

// Reads "zezi [--help | --version] [FILE.abc ... | PROJECT.abcp]" (args without the program name
// and without the toolkit's own options). "--" ends the options. A project must be the only file.
StartRequest ParseStartArguments(const std::vector<std::string>& args);

// "usage: zezi [FILE.abc ... | PROJECT.abcp]", told with a refused command line.
std::string ZeziUsageLine();

// The full usage that --help prints.
std::string ZeziHelpText();

// "zezi VERSION".
std::string ZeziVersionText();

} // namespace zezi
