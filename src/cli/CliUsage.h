// The tables of zezi-cli's commands and options in; its one-line usage, --help text and version out.
#pragma once

#include <string>

namespace zezi {

// "usage: zezi-cli check ... | zezi-cli midi ...": every command's synopsis on one line, for the
// messages about a wrong command line.
std::string CliUsageLine();

// The full usage that --help prints: every command with what it does and one example, the options
// and the exit codes.
std::string CliHelpText();

// "zezi-cli VERSION".
std::string CliVersionText();

} // namespace zezi
