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

// One part through its own converter, with the input the whole-workspace conversion gives it.
void ConvertPart(CPartRecord& part, PartInput& input) {
    input.Clear();
    input.instrument = static_cast<std::int16_t>(part.Program);
    input.maxTracks = 2;
    input.lowestNote = 2;
    input.highestNote = 109;
    CopyScoreText(input, part.Text().c_str());
    CScoreConverter& converter = part.Converter;
    converter.Reset();
    converter.SetInput(&input);
    converter.Convert();
    ErrorSpan first;
    std::uint32_t count = 0;
    converter.GetFirstError(first, count);
    part.WarningCount = static_cast<int>(count);
    EventList& events = converter.GetEventList();
    if (events.count > 0)
        events[0].delta += kPartStartOffsetMs;
    part.NeedsConversion = 0;
}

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
    for (int i = 0; i < CPartWorkspace::Count; ++i) {
        CPartRecord& part = workspace.Part(i);
        part.WarningCount = 0;
        if (workspace.Solo != kNoSolo && workspace.Solo != i)
            continue;
        if (part.Text().empty()) {
            if (part.Session != 0) {
                part.Session = 0;
                part.NeedsRewrite = 1;
            }
            continue;
        }
        jobs.push_back(&part);
    }
    ForEachInParallel(jobs.size(), maxThreads, [&](std::size_t j) {
        auto input = std::make_unique<PartInput>(); // 20 KB: kept off the thread's stack
        ConvertPart(*jobs[j], *input);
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
