// A part index in; dense score texts and a workspace of eighteen converted dense parts out, for the
// benchmarks.
#pragma once

#include "output/WorkspaceConversion.h"

#include <memory>
#include <string>

namespace zezi {

// A dense part of just under 20,000 bytes: eighth notes, chords and rests.
inline std::string DenseText(int seed) {
    static const char* const units[] = {"C D E F | ",       "G A B c | ",         "cdef gabc' | ",
                                        "[CEG]2 [DFA]2 | ", "e/2f/2g/2a/2 b2 | ", "z C2 E | ",
                                        "A,B,CD EFGA | "};
    std::string text = "<L:1/8> <Q:150> <K:C>\r\n";
    for (int i = seed;; ++i) {
        std::string unit = units[i % 7];
        if (text.size() + unit.size() > 20000)
            break;
        text += unit;
    }
    return text;
}

// Eighteen included dense parts, the last a drum part, converted as playback converts them.
inline std::unique_ptr<CPartWorkspace> DenseWorkspace() {
    auto workspace = std::make_unique<CPartWorkspace>();
    for (int i = 0; i < kPartCount; ++i) {
        CPartRecord& part = workspace->Part(i);
        part.History.ResetTo(DenseText(i));
        part.Session = 1;
        part.Program = i == 17 ? 200 : 0;
        part.NeedsConversion = 1;
    }
    ConvertChangedParts(*workspace);
    return workspace;
}

} // namespace zezi
