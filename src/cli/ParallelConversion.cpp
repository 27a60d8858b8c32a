// The whole workspace in; every candidate part converted and every track written on worker threads out.
#include "cli/ParallelConversion.h"

#include "engine/CScoreConverter.h"
#include "engine/Records.h"
#include "files/ScoreFiles.h"
#include "output/WorkspaceConversion.h"

#include <algorithm>
#include <atomic>

namespace zezi {

namespace {

// A part to convert, and the track it fills (nullptr when it gets none).
struct Job {
    CPartRecord* part;
    MidiBytes* track;
};

// Workers for `parts` parts: a converter's first part touches about a megabyte of fresh pages,
// and page faults on many threads at once contend for the process's memory map, so a few workers
// that reuse their converters beat one thread a part. With the workers started before the files
// are read, six did best on 18 dense parts (four and eight were slower).
unsigned WorkerCount(std::size_t parts, unsigned maxThreads) {
    // One part converts on the calling thread, without counting the processors (a file read).
    if (parts < 2)
        return 0;
    constexpr unsigned kDefaultWorkers = 6;
    unsigned threads = maxThreads != 0
                           ? maxThreads
                           : std::min(kDefaultWorkers, std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<unsigned>(std::min<std::size_t>(threads, parts));
}

// Returns once `count` has reached `target`, counted up by other threads.
void WaitUntil(const std::atomic<std::size_t>& count, std::size_t target) {
    for (std::size_t seen = count; seen < target; seen = count)
        count.wait(seen);
}

// A worker's converter and its input (20 KB: kept off the thread's stack). Nothing here reads
// the note sources (they tell the window where a sounding note is written), so the converter
// leaves them unfilled.
struct WorkerTools {
    WorkerTools() { converter->FillNoteSources(false); }
    std::unique_ptr<CScoreConverter> converter = std::make_unique<CScoreConverter>();
    std::unique_ptr<PartInput> input = std::make_unique<PartInput>();
};

} // namespace

struct CConversionWorkers::Shared {
    std::vector<std::string> scoreFiles;
    std::vector<ScoreRead> reads; // one per score file
    std::atomic<std::size_t> nextRead{0};
    std::atomic<std::size_t> readsDone{0};

    std::vector<Job> jobs;
    std::atomic<bool> posted{false}; // the jobs are in place (none when the workers are let go)
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};

    // Reads score files until none is left; the thread that reads the last one wakes the caller.
    void Read() {
        for (std::size_t i = nextRead++; i < scoreFiles.size(); i = nextRead++) {
            reads[i].read = ReadScoreText(scoreFiles[i], reads[i].text, &reads[i].reason);
            if (readsDone.fetch_add(1) + 1 == scoreFiles.size())
                readsDone.notify_all();
        }
    }

    // Takes jobs until none is left; the worker that finishes the last one wakes the waiting caller.
    void Convert(CScoreConverter& converter, PartInput& input) {
        for (std::size_t j = next++; j < jobs.size(); j = next++) {
            ConvertCandidatePart(*jobs[j].part, converter, input);
            if (jobs[j].track != nullptr) {
                // Written into a buffer of the thread's own, moved into place at the end: tracks side
                // by side in one vector share cache lines, and every appended byte would move them
                // between the cores.
                MidiBytes track;
                WriteTrack(track, *jobs[j].part, converter.GetEventList());
                *jobs[j].track = std::move(track);
            }
            if (done.fetch_add(1) + 1 == jobs.size())
                done.notify_all();
        }
    }

    // A worker thread: its share of the score files, its converter built before the parts are
    // there, then its share of them.
    void Work() {
        Read();
        WorkerTools tools;
        posted.wait(false);
        Convert(*tools.converter, *tools.input);
    }
};

CConversionWorkers::CConversionWorkers(std::size_t parts, std::vector<std::string> scoreFiles,
                                       unsigned maxThreads)
    : shared_(std::make_unique<Shared>()) {
    shared_->reads.resize(scoreFiles.size());
    shared_->scoreFiles = std::move(scoreFiles);
    const unsigned workers = WorkerCount(parts, maxThreads);
    if (workers < 2)
        return;
    for (unsigned t = 0; t < workers; ++t)
        threads_.emplace_back([shared = shared_.get()] { shared->Work(); });
}

CConversionWorkers::~CConversionWorkers() {
    if (!shared_->posted) {
        shared_->posted = true;
        shared_->posted.notify_all();
    }
    for (std::thread& t : threads_)
        t.join();
}

std::vector<ScoreRead>& CConversionWorkers::ScoreReads() {
    Shared& shared = *shared_;
    shared.Read();
    WaitUntil(shared.readsDone, shared.scoreFiles.size());
    return shared.reads;
}

MidiFileParts CConversionWorkers::ConvertAndBuild(CPartWorkspace& workspace, IWindowOps& window) {
    // The flag rules run here, in part order; only the conversions and track writes are shared out.
    std::vector<int> candidates;
    for (int i = 0; i < CPartWorkspace::Count; ++i)
        if (IsConversionCandidate(workspace, i))
            candidates.push_back(i);
    window.SetIncludeBox(workspace.Current().Session == 1);

    // The tracks depend on the parts' flags and texts only, not on what their conversions give.
    const std::vector<CPartRecord*> trackParts = PrepareTracks(workspace);
    std::vector<MidiBytes> tracks(trackParts.size());
    Shared& shared = *shared_;
    for (int i : candidates) {
        CPartRecord* part = &workspace.Part(i);
        const auto found = std::find(trackParts.begin(), trackParts.end(), part);
        shared.jobs.push_back(
            {part, found == trackParts.end() ? nullptr : &tracks[found - trackParts.begin()]});
    }

    shared.posted = true;
    if (threads_.empty()) {
        if (!shared.jobs.empty()) {
            WorkerTools tools;
            shared.Convert(*tools.converter, *tools.input);
        }
    } else {
        shared.posted.notify_all();
        WaitUntil(shared.done, shared.jobs.size());
    }
    ReportConversionWarnings(workspace, window);
    const std::size_t count = tracks.size();
    return MidiFileParts{MidiFileHead(count), std::move(tracks)};
}

MidiFileParts ConvertAndBuildInParallel(CPartWorkspace& workspace, IWindowOps& window, unsigned maxThreads) {
    CConversionWorkers workers(CPartWorkspace::Count, {}, maxThreads);
    return workers.ConvertAndBuild(workspace, window);
}

} // namespace zezi
