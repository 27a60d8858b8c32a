// The desktop program's arguments in; what the start does with them (files to open, version, usage) out.
#include "ui/CommandLine.h"

#include "ZeziVersion.h"
#include "files/ProjectFiles.h"

namespace zezi {

namespace {

// A request that opens no file.
StartRequest Answer(StartRequest::Action action, std::string problem = {}) {
    StartRequest request;
    request.action = action;
    request.problem = std::move(problem);
    return request;
}

} // namespace

// Arguments are read from left to right and the first deciding option wins: "--help --bogus"
// prints the help, "--bogus --help" is refused.
StartRequest ParseStartArguments(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            // From here on a name that starts with a dash is a file.
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return Answer(StartRequest::Action::PrintHelp);
        } else if (options && arg == "--version") {
            return Answer(StartRequest::Action::PrintVersion);
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" fails the size test above and is taken as a file name.
            return Answer(StartRequest::Action::Refuse, "unknown option \"" + arg + "\"");
        } else {
            files.push_back(arg);
        }
    }
    StartRequest request;
    for (const std::string& file : files) {
        if (!IsProjectFilePath(file))
            continue;
        // The place in the list does not matter: a project before or after a score is refused, and
        // so are two projects. The message names the first project found.
        if (files.size() > 1)
            return Answer(StartRequest::Action::Refuse,
                          "a project file (" + file + ") must be the only file");
        request.project = file;
        return request;
    }
    // Without arguments the list is empty and the action stays Run.
    request.scores = std::move(files);
    return request;
}

std::string ZeziUsageLine() {
    return "usage: zezi [FILE.abc ... | PROJECT.abcp]";
}

std::string ZeziHelpText() {
    // The seven leading spaces put the second usage line under the text after "usage: ", so they
    // depend on ZeziUsageLine.
    constexpr const char* kAfterUsage =
        "       zezi --help | --version\n"
        "\n"
        "Edits and plays Didu-ABC scores of up to 18 parts. Score files named here\n"
        "open as a drop of them onto the window does: one file into tab 1, several\n"
        "into tabs 1, 2, ... A project file opens all its tabs.\n"
        "\n"
        "example: zezi melody.abc bass.abc\n"
        "\n"
        "Options:\n"
        "  -h, --help     print this help and exit\n"
        "  --version      print the version and exit\n";
    return ZeziUsageLine() + "\n" + kAfterUsage;
}

std::string ZeziVersionText() {
    return std::string("zezi ") + kZeziVersion;
}

} // namespace zezi
