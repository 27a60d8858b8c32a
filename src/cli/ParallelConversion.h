// The whole workspace in; its parts converted and its MIDI file built on worker threads out.
#pragma once

// For zezi-cli, which has no window thread to keep and converts each part once: the results equal
// those of ConvertWorkspace, ReportConversionWarnings and BuildMidiFile in that order.

#include "output/MidiFileWriter.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zezi {

// A score file as the workers read it (ReadScoreText): its text, or why it could not be read.
struct ScoreRead {
    bool read = false;
    std::string text;
    std::string reason;
};

// Worker threads that convert a workspace's parts, started before the parts are loaded: they read
// the score files first, together with the calling thread, then build their converters while the
// calling thread fills the workspace. Each worker reuses one converter part after part and writes a
// part's track straight from it, so the parts' own converters are never built and only a few
// converters' pages are ever touched.
class CConversionWorkers {
public:
    // Workers for up to `parts` parts (at most maxThreads, 0 for the default), reading scoreFiles
    // first. One part, or one thread, starts no thread: the calling thread reads and converts then.
    explicit CConversionWorkers(std::size_t parts, std::vector<std::string> scoreFiles = {},
                                unsigned maxThreads = 0);
    // Lets workers that got no parts end, and waits for every worker to end.
    ~CConversionWorkers();
    CConversionWorkers(const CConversionWorkers&) = delete;
    CConversionWorkers& operator=(const CConversionWorkers&) = delete;

    // The score files read, in their order; the calling thread reads along until all are read.
    std::vector<ScoreRead>& ScoreReads();

    // Converts every candidate part and writes the track of every part that gets one: the same
    // error counts, flags, writer state, warnings report and file bytes (once joined) as the
    // one-thread passes. Called at most once; returns once every track is written, while the
    // workers may still be taking their converters down.
    MidiFileParts ConvertAndBuild(CPartWorkspace& workspace, IWindowOps& window);

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
    std::vector<std::thread> threads_;
};

// ConvertAndBuild on workers started for it.
MidiFileParts ConvertAndBuildInParallel(CPartWorkspace& workspace, IWindowOps& window,
                                        unsigned maxThreads = 0);

} // namespace zezi
