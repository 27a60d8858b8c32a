// libFuzzer target: arbitrary bytes as a project file in; the project read (tabs, solo, resolved paths)
// without a fault out.
#include "FuzzScratch.h"
#include "files/ProjectFiles.h"

namespace zezi {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ScratchFile("song.abcp", BytesOf(data, size));
    ProjectContents contents;
    if (!LoadProjectFile(path, contents))
        return 0;
    if (contents.Solo != kNoSolo && (contents.Solo < 0 || contents.Solo >= kPartCount))
        __builtin_trap();
    for (const ProjectEntry& entry : contents.tabs)
        if (entry.Session != 0 && entry.Session != 1)
            __builtin_trap();
    return 0;
}

} // namespace zezi
