// The whole workspace in; every candidate part converted on worker threads, with error counts and the
// start offset, out.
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

    unsigned threads = maxThreads != 0 ? maxThreads : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs.size()));
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        auto input = std::make_unique<PartInput>();
        for (std::size_t j = next++; j < jobs.size(); j = next++)
            ConvertPart(*jobs[j], *input);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    if (threads > 0)
        work();
    for (std::thread& t : pool)
        t.join();

    window.SetIncludeBox(workspace.Current().Session == 1);
    return static_cast<int>(jobs.size());
}
