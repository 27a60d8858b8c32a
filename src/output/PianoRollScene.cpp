// The workspace's converted event lists in; the piano roll's notes, legend and time index out.
#include "output/PianoRollScene.h"

#include "engine/Instruments.h"

#include <cmath>
#include <deque>
#include <set>

namespace zezi {

// Builds what the piano roll shows from the parts' converted event lists. BuildRollScene asks
// PlanTracks which parts get a track, turns each of their lists into timed notes with
// NotesOfEventList, and indexes those by time bucket so that a time window can be searched without
// visiting every note. Pitch range, drum keys and end time are gathered along the way.
// RollSceneStamp condenses workspace state into a string for comparison, and the legend functions
// put a part's status into words.
int RollTimeIndex::BucketOf(double ms) {
    return static_cast<int>(std::floor(ms / kBucketMs));
}

// A note is entered in each bucket it touches, so a long note is found from its middle too. Start
// times must not be negative, since buckets serve as array indexes.
void RollTimeIndex::Build(const std::vector<RollNote>& notes) {
    bucketStart_.clear();
    noteOfBucket_.clear();
    if (notes.empty())
        return;
    // Each note is checked because the one that starts last need not end last.
    int buckets = 0;
    for (const RollNote& note : notes)
        buckets = std::max(buckets, BucketOf(note.endMs) + 1);
    // Two passes over the notes: count per bucket, then fill, so the index is two flat arrays.
    bucketStart_.assign(static_cast<std::size_t>(buckets) + 1, 0);
    for (const RollNote& note : notes)
        for (int b = BucketOf(note.startMs); b <= BucketOf(note.endMs); ++b)
            ++bucketStart_[b + 1];
    // Running sums turn counts into start offsets. With note 0 in buckets 0 and 1 and note 1 in
    // bucket 1, the array goes from 0, 1, 2 to 0, 1, 3, and bucket b owns the entries from b up to
    // b + 1.
    for (int b = 0; b < buckets; ++b)
        bucketStart_[b + 1] += bucketStart_[b];
    noteOfBucket_.resize(bucketStart_.back());
    // A moving copy of the offsets, so that bucketStart_ itself stays intact while the buckets
    // fill.
    std::vector<std::uint32_t> fill(bucketStart_.begin(), bucketStart_.end() - 1);
    for (std::uint32_t n = 0; n < notes.size(); ++n)
        for (int b = BucketOf(notes[n].startMs); b <= BucketOf(notes[n].endMs); ++b)
            noteOfBucket_[fill[b]++] = n;
}

std::vector<RollNote> NotesOfEventList(const EventList& events) {
    std::vector<RollNote> notes;
    // Sounding notes by key, oldest first: a note-off ends the oldest note of its key.
    std::array<std::deque<std::size_t>, 128> sounding;
    double now = 0.0;
    for (std::size_t i = 0; i < kEventCapacity; ++i) {
        const MidiEvent& e = events[i];
        // Added before the end check, so the end record's own delta extends notes that are still
        // sounding.
        now += e.delta;
        if (IsEndRecord(e))
            break;
        const std::uint8_t kind = e.message.status & 0xF0;
        const std::uint8_t key = e.message.data1 & 0x7F;
        if (kind == 0x90 && e.message.data2 > 0) {
            // Positions are kept, not pointers, because notes may move as it grows.
            sounding[key].push_back(notes.size());
            notes.push_back({now, now, static_cast<std::uint16_t>(i), key, e.message.data2});
        } else if ((kind == 0x80 || kind == 0x90) && !sounding[key].empty()) {
            // With key 60 struck at 0 and 100 and released at 200 and 300, the notes run 0 to 200
            // and 100 to 300. A note-on with velocity 0 counts as a release.
            notes[sounding[key].front()].endMs = now;
            sounding[key].pop_front();
        }
    }
    // Notes with no release end where the list ends.
    for (const auto& open : sounding)
        for (std::size_t n : open)
            notes[n].endMs = now;
    return notes;
}

RollScene BuildRollScene(const CPartWorkspace& workspace) {
    RollScene scene;
    scene.currentPart = workspace.CurrentIndex();
    const auto plans = PlanTracks(workspace);
    std::set<std::uint8_t> drumKeys;
    // Starting values outside the key range: the first melodic note replaces both, and high stays
    // -1 if there is none.
    int low = 128, high = -1;
    for (int i = 0; i < kPartCount; ++i) {
        const CPartRecord& record = workspace.Part(i);
        RollPart& part = scene.parts[i];
        part.index = i;
        part.tabName = record.TabName;
        part.instrument = InstrumentName(IndexOfInstrumentValue(record.Program));
        part.status = plans[i].status;
        part.drum = IsDrumSet(record.Program);
        part.warningCount = record.WarningCount;
        // Parts without a track keep the name, instrument and status set above, which the legend
        // needs, but get no notes.
        if (part.status != TrackStatus::Written)
            continue;
        part.notes = NotesOfEventList(record.Converter().GetEventList());
        part.timeIndex.Build(part.notes);
        for (const RollNote& note : part.notes) {
            scene.endMs = std::max(scene.endMs, note.endMs);
            if (part.drum) {
                drumKeys.insert(note.pitch);
            } else {
                low = std::min(low, int{note.pitch});
                high = std::max(high, int{note.pitch});
            }
        }
    }
    if (high >= 0) {
        // Widened to whole octaves from C to B: pitches 62 to 75 give rows 60 to 83. The top
        // octave is cut at 127.
        scene.lowPitch = static_cast<std::uint8_t>(low - low % 12);
        scene.highPitch = static_cast<std::uint8_t>(std::min(127, high - high % 12 + 11));
    }
    // The set yields each key once in ascending order, as the layout's binary search requires.
    scene.drumKeys.assign(drumKeys.begin(), drumKeys.end());
    return scene;
}

std::string RollSceneStamp(const CPartWorkspace& workspace) {
    std::string stamp = std::to_string(workspace.Solo) + "/" + std::to_string(workspace.CurrentIndex());
    for (int i = 0; i < kPartCount; ++i) {
        const CPartRecord& part = workspace.Part(i);
        const long long fields[] = {static_cast<long long>(part.History.EntryCount()),
                                    static_cast<long long>(part.History.CurrentIndex()),
                                    static_cast<long long>(part.Text().size()),
                                    part.Program,
                                    part.Session,
                                    part.NeedsConversion,
                                    part.WarningCount};
        for (long long field : fields)
            stamp += "/" + std::to_string(field);
        // The length in front marks where a name ends, so a "/" inside it cannot be taken for a
        // separator.
        stamp += "/" + std::to_string(part.TabName.size()) + ":" + part.TabName;
    }
    return stamp;
}

std::string TrackStatusReason(TrackStatus status) {
    switch (status) {
    case TrackStatus::Written:
    case TrackStatus::Empty: // not listed
        return {};
    case TrackStatus::NotIncluded:
        return "演奏に含めていません";
    case TrackStatus::SilentBySolo:
        return "他のパートのソロ演奏中は鳴りません";
    case TrackStatus::NoChannel:
        return "15 チャンネルを超えるため鳴りません";
    }
    return {};
}

bool InLegend(const RollPart& part) {
    return part.status != TrackStatus::Empty;
}

std::string LegendText(const RollPart& part) {
    std::string text = part.tabName + " - " + part.instrument;
    // Returns before the warning text, which speaks of displayed notes that such a part does not
    // have.
    if (part.status != TrackStatus::Written)
        return text + " (" + TrackStatusReason(part.status) + ")";
    if (part.warningCount > 0)
        text += " (警告 " + std::to_string(part.warningCount) + " 件: 変換できた音だけを表示)";
    return text;
}

} // namespace zezi
