// The workspace's converted event lists in; the piano roll's notes, legend and time index out.
#pragma once

#include "output/MidiFileWriter.h"
#include "workspace/CPartWorkspace.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zezi {

// One sounding note as the MIDI file plays it: times in milliseconds from the start of the file
// (the lead-in included), the record of its note-on in the part's event list.
struct RollNote {
    double startMs = 0.0;
    double endMs = 0.0;
    std::uint16_t eventIndex = 0;
    std::uint8_t pitch = 0;
    std::uint8_t velocity = 0;
};

// Notes by time: each bucket of kBucketMs lists every note that sounds during it, so a time
// window finds its notes without walking the part.
class RollTimeIndex {
public:
    static constexpr double kBucketMs = 1000.0;

    void Build(const std::vector<RollNote>& notes);
    // Calls visit(noteIndex) once for every note that sounds in [fromMs, toMs), in no set order.
    template <class Visit>
    void ForEachInWindow(const std::vector<RollNote>& notes, double fromMs, double toMs, Visit&& visit) const;

private:
    static int BucketOf(double ms);
    std::vector<std::uint32_t> bucketStart_; // offsets into noteOfBucket_, one more than buckets
    std::vector<std::uint32_t> noteOfBucket_;
};

// One part as the roll shows it: its notes when it is in the file, otherwise why it is not.
struct RollPart {
    int index = 0;
    std::string tabName;    // UTF-8
    std::string instrument; // UTF-8 catalogue name
    TrackStatus status = TrackStatus::Empty;
    bool drum = false;
    int warningCount = 0;
    std::vector<RollNote> notes; // by start time; empty unless Written
    RollTimeIndex timeIndex;
};

struct RollScene {
    std::array<RollPart, kPartCount> parts;
    int currentPart = 0;
    std::uint8_t lowPitch = 60; // melodic rows, whole octaves from a C to a B
    std::uint8_t highPitch = 71;
    std::vector<std::uint8_t> drumKeys; // the drum lane's rows, lowest key first
    double endMs = 0.0;                 // the end of the last note
};

// The notes of one converted event list: note-on to the matching note-off (a note-on of velocity
// 0 ends a note too), times summed from the deltas. A note still sounding at the end record ends
// there.
std::vector<RollNote> NotesOfEventList(const EventList& events);

// The scene of the workspace as the next MIDI file holds it: which parts are written (as the
// writer chooses them) and, for those, the notes of the event lists they hold now. Run
// ConvertChangedParts first so that the lists are up to date.
RollScene BuildRollScene(const CPartWorkspace& workspace);

// What the scene is built from, as a value that changes when the scene may change: each part's
// text (its place in the history), name, instrument, include flag, conversion state and error
// count, the solo part and the current part. Cheap enough to take every few tens of milliseconds.
std::string RollSceneStamp(const CPartWorkspace& workspace);

// What the legend says about a part left out of the file; empty for a written or empty part.
std::string TrackStatusReason(TrackStatus status);
// The legend's line of a part: tab name, instrument, and the reason or the warnings.
std::string LegendText(const RollPart& part);
// Whether the legend lists the part: every part with text.
bool InLegend(const RollPart& part);

template <class Visit>
void RollTimeIndex::ForEachInWindow(const std::vector<RollNote>& notes, double fromMs, double toMs,
                                    Visit&& visit) const {
    if (bucketStart_.size() < 2 || !(toMs > fromMs))
        return;
    const int last = static_cast<int>(bucketStart_.size()) - 2;
    const int first = std::max(0, BucketOf(fromMs));
    const int end = std::min(last, BucketOf(toMs));
    for (int b = first; b <= end; ++b) {
        for (std::uint32_t k = bucketStart_[b]; k < bucketStart_[b + 1]; ++k) {
            const std::uint32_t n = noteOfBucket_[k];
            const RollNote& note = notes[n];
            // A note in several buckets is visited from the first of them inside the window.
            if (std::max(BucketOf(note.startMs), first) != b)
                continue;
            if (note.endMs > fromMs && note.startMs < toMs)
                visit(n);
        }
    }
}

} // namespace zezi
