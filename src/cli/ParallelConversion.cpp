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

namespace {

// Calls job(0) to job(count - 1), each once, on up to maxThreads threads (0: one per core), the
// calling thread among them.
template <class Job> void ForEachInParallel(std::size_t count, unsigned maxThreads, Job job) {
    unsigned threads = maxThreads != 0 ? maxThreads : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t j = next++; j < count; j = next++)
            job(j);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    if (threads > 0)
        work();
    for (std::thread& t : pool)
        t.join();
}

} // namespace

int ConvertWorkspaceInParallel(CPartWorkspace& workspace, IWindowOps& window, unsigned maxThreads) {
    // The flag rules run here, in part order; only the conversions themselves are shared out.
    std::vector<CPartRecord*> jobs;
    for (int i = 0; i < CPartWorkspace::Count; ++i)
        if (IsConversionCandidate(workspace, i))
            jobs.push_back(&workspace.Part(i));
    ForEachInParallel(jobs.size(), maxThreads, [&](std::size_t j) {
        auto input = std::make_unique<PartInput>(); // 20 KB: kept off the thread's stack
        ConvertCandidatePart(*jobs[j], *input);
    });
    window.SetIncludeBox(workspace.Current().Session == 1);
    return static_cast<int>(jobs.size());
}

MidiBytes BuildMidiFileInParallel(CPartWorkspace& workspace, unsigned maxThreads) {
    const std::vector<CPartRecord*> parts = PrepareTracks(workspace);
    std::vector<MidiBytes> tracks(parts.size());
    ForEachInParallel(parts.size(), maxThreads, [&](std::size_t t) {
        // Written into a buffer of the thread's own: the vectors side by side in tracks share cache
        // lines, and every appended byte would move them between the cores.
        MidiBytes track;
        WriteTrack(track, *parts[t]);
        tracks[t] = std::move(track);
    });
    return AssembleMidiFile(tracks);
}
