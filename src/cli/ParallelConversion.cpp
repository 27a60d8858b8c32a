// The whole workspace in; every candidate part converted and every track written on worker threads out.
#include "cli/ParallelConversion.h"

#include "engine/CScoreConverter.h"
#include "engine/Records.h"
#include "output/WorkspaceConversion.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace zezi {

namespace {

// A part to convert, and the track it fills (nullptr when it gets none).
struct Job {
    CPartRecord* part;
    MidiBytes* track;
};

// Runs work() on up to `threads` threads, the calling thread among them. The threads start their
// work together once all exist: created while the first ones were already converting (mapping and
// touching their converters' memory), the later ones started late, in some runs by milliseconds.
template <class Work> void RunOnThreads(unsigned threads, Work work) {
    std::atomic<bool> start{false};
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&] {
            start.wait(false);
            work();
        });
    start = true;
    start.notify_all();
    if (threads > 0)
        work();
    for (std::thread& t : pool)
        t.join();
}

// Workers for `count` parts: a converter's first part touches about a megabyte of fresh pages,
// and page faults on many threads at once contend for the process's memory map, so a few workers
// that reuse their converters beat one thread a part.
unsigned WorkerCount(std::size_t count, unsigned maxThreads) {
    constexpr unsigned kDefaultWorkers = 4;
    unsigned threads = maxThreads != 0
                           ? maxThreads
                           : std::min(kDefaultWorkers, std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::min<std::size_t>(threads, count));
}

} // namespace

MidiFileParts ConvertAndBuildInParallel(CPartWorkspace& workspace, IWindowOps& window, unsigned maxThreads) {
    // The flag rules run here, in part order; only the conversions and track writes are shared out.
    std::vector<int> candidates;
    for (int i = 0; i < CPartWorkspace::Count; ++i)
        if (IsConversionCandidate(workspace, i))
            candidates.push_back(i);
    window.SetIncludeBox(workspace.Current().Session == 1);

    // The tracks depend on the parts' flags and texts only, not on what their conversions give.
    const std::vector<CPartRecord*> trackParts = PrepareTracks(workspace);
    std::vector<MidiBytes> tracks(trackParts.size());
    std::vector<Job> jobs;
    for (int i : candidates) {
        CPartRecord* part = &workspace.Part(i);
        const auto found = std::find(trackParts.begin(), trackParts.end(), part);
        jobs.push_back({part, found == trackParts.end() ? nullptr : &tracks[found - trackParts.begin()]});
    }

    std::atomic<std::size_t> next{0};
    RunOnThreads(WorkerCount(jobs.size(), maxThreads), [&] {
        auto converter = std::make_unique<CScoreConverter>();
        auto input = std::make_unique<PartInput>(); // 20 KB: kept off the thread's stack
        for (std::size_t j = next++; j < jobs.size(); j = next++) {
            ConvertCandidatePart(*jobs[j].part, *converter, *input);
            if (jobs[j].track == nullptr)
                continue;
            // Written into a buffer of the thread's own, moved into place at the end: tracks side
            // by side in one vector share cache lines, and every appended byte would move them
            // between the cores.
            MidiBytes track;
            WriteTrack(track, *jobs[j].part, converter->GetEventList());
            *jobs[j].track = std::move(track);
        }
    });
    ReportConversionWarnings(workspace, window);
    const std::size_t count = tracks.size();
    return MidiFileParts{MidiFileHead(count), std::move(tracks)};
}

} // namespace zezi
