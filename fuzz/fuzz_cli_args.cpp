// libFuzzer target: arbitrary bytes as zezi-cli's arguments (split at zero bytes) in; a command run without a
// fault out.
//
// The command runs in a private folder holding a score and a project; every file name is kept
// inside that folder ("/" becomes "_"), so no run reads or writes anything else. The target works
// in that folder from the start: give libFuzzer full paths for its corpus and artifacts.
#include "FuzzScratch.h"
#include "cli/CliCommands.h"
#include "files/Paths.h"

#include <string>
#include <vector>

namespace zezi {

namespace {

void MakeFixtures() {
    ScratchFile("a.abc", "X:1\r\nK:C\r\nCDEF GABc|\r\n");
    ScratchFile("b.abc", "X:2\r\nK:G\r\n[GBd]2 (3abc z2|\r\n");
    ScratchFile("p.abcp", "[Public]\r\nSolo=255\r\n[Tab1]\r\nTabName=A\r\nProgram=0\r\nSession=1\r\n"
                          "FilePath=.\\a.abc\r\n[Tab2]\r\nTabName=B\r\nProgram=201\r\nSession=1\r\n"
                          "FilePath=.\\b.abc\r\n");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeFixtures();
    if (!SetWorkingDirectory(FuzzFolder().Folder()))
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0')
            args.emplace_back();
        else
            args.back() += c == '/' ? '_' : c;
    }
    CStringOutput out, err;
    const int code = RunZeziCli(args, out, err);
    if (code != kExitSuccess && code != kExitFindings && code != kExitFailure)
        __builtin_trap();
    MakeFixtures(); // a run may have written over them
    return 0;
}

} // namespace zezi
