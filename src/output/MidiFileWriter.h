// The workspace's converted parts in; one Standard MIDI File (format 1, 480 ticks, tempo 120) out.
#pragma once

#include "engine/EventList.h"
#include "workspace/CPartRecord.h"
#include "workspace/CPartWorkspace.h"
#include "workspace/WindowOps.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zezi {

using MidiBytes = std::vector<std::uint8_t>;

inline constexpr std::uint16_t kMidiDivision = 480; // ticks per quarter note
inline constexpr std::uint8_t kDrumChannel = 9;
inline constexpr std::size_t kHeaderChunkSize = 14;
inline constexpr std::size_t kConductorTrackSize = 27;
inline constexpr std::uint32_t kTailNoteDeltaMs = 120;

// Writes the header chunk at offset 0 (growing the buffer to hold it when needed).
void WriteHeaderChunk(MidiBytes& file, std::uint16_t trackCount);
// Appends the fixed conductor track: GM System On, tempo 500,000 µs, end of track.
void WriteConductorTrack(MidiBytes& file);
// Appends one part's track from its event list and fills in the chunk length; the list is the
// part's converter's, or the one it was just converted into.
void WriteTrack(MidiBytes& file, CPartRecord& part);
void WriteTrack(MidiBytes& file, CPartRecord& part, const EventList& events);

// 7-bit groups, most significant first; returns 1 to 4, or 0 for 0x10000000 and above.
std::size_t EncodeVarLen(std::uint32_t value, std::uint8_t out[4]);

// Whether a part gets a track in the file, and why not when it does not.
enum class TrackStatus {
    Written,      // a track on Channel
    Empty,        // no text
    NotIncluded,  // its include box is off (and no part plays solo)
    SilentBySolo, // another part plays solo
    NoChannel,    // a melodic part beyond the fifteen melodic channels
};
struct TrackPlan {
    TrackStatus status = TrackStatus::Empty;
    std::uint8_t channel = 0; // for Written
};
// The track each part gets in the next file, by part index; changes nothing.
std::array<TrackPlan, kPartCount> PlanTracks(const CPartWorkspace& workspace);

// The parts that get a track, in index order: the solo part or every included part, with text,
// and a channel to spare. Gives each its channel and fresh writer state, and clears NeedsRewrite
// on every part.
std::vector<CPartRecord*> PrepareTracks(CPartWorkspace& workspace);
// The header chunk for the conductor track and `trackCount` more, then the conductor track.
MidiBytes MidiFileHead(std::size_t trackCount);

// A file as the pieces it is made of, for writing it without joining them first (a copy of a
// megabyte for eighteen parts).
struct MidiFileParts {
    MidiBytes head;                // MidiFileHead for the tracks
    std::vector<MidiBytes> tracks; // each as WriteTrack made it
    // Views of the pieces in file order; they last as long as the parts.
    std::vector<std::string_view> Pieces() const;
    MidiBytes Joined() const;
};

// The whole file for the selected parts (the solo part, or every included part), with a track per
// part that has text and a channel to spare. Sets each part's writer state and clears NeedsRewrite
// on every part. The current part is not changed.
MidiBytes BuildMidiFile(CPartWorkspace& workspace);

// A file with the one part's track (channel 0, or the drum channel), for playing that part alone.
// Sets the part's writer state; the other parts and every NeedsRewrite flag are left alone.
MidiBytes BuildPartMidiFile(CPartRecord& part);
// BuildPartMidiFile written to path: 1, or 0 after the failure message has been shown.
int WritePartMidiFile(CPartRecord& part, IWindowOps& window, const std::string& path);

// BuildMidiFile written to path. Returns 1 when the file is complete, 0 after a failure whose
// message has been shown; then every part is marked NeedsRewrite so that the next playback writes
// the file again instead of playing a partial one.
int WriteMidiFile(CPartWorkspace& workspace, IWindowOps& window, const std::string& path);

} // namespace zezi
