// A part's note table and text positions or a playback position in; performance times and sounding note
// ranges out.
#pragma once

#include "workspace/CPartRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zezi {

// A stretch of the performance in the sequencer's time (milliseconds of the file).
struct PlayWindow {
    int from = 0;
    int to = 0;
};

// Bytes [start, end) of a part's text.
struct ByteRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool operator==(const ByteRange&) const = default;
};

// Each answer comes from the part's last conversion and is empty while the part's text has
// changed since (NeedsConversion), since the table's bytes no longer match the text.

// When, in the performance, the note under or after byte `pos` of the part's text starts.
std::optional<int> NoteStartTime(const CPartRecord& part, std::uint32_t pos);
// From the start of the first to the end of the last of the notes whose text overlaps [start, end).
std::optional<PlayWindow> SelectionWindow(const CPartRecord& part, std::uint32_t start, std::uint32_t end);
// The text of every note of the part that sounds at the performance time `ms`, in note-on order.
std::vector<ByteRange> SoundingNotes(const CPartRecord& part, int ms);

} // namespace zezi
