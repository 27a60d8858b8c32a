// The whole workspace in; its parts converted and its MIDI file built on worker threads out.
#pragma once

// For zezi-cli, which has no window thread to keep and converts each part once: the results equal
// those of ConvertWorkspace, ReportConversionWarnings and BuildMidiFile in that order.

#include "output/MidiFileWriter.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

namespace zezi {

// Converts every candidate part and writes the track of every part that gets one: the same error
// counts, flags, writer state, warnings report and file bytes (once joined) as the one-thread passes. Each
// worker thread reuses one converter part after part and writes a part's track straight from it, so the
// parts' own converters are never built and only a few converters' pages are ever touched.
MidiFileParts ConvertAndBuildInParallel(CPartWorkspace& workspace, IWindowOps& window,
                                        unsigned maxThreads = 0);

} // namespace zezi
