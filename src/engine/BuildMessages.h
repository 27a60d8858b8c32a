// Message building: the two blocks' item timelines in; channel messages at microsecond times, or the
// event list's records they make, out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/MessageTimeline.h"

#include <algorithm>
#include <cstdint>

namespace zezi {

// Pitch of a note in the noteId scale (MIDI minus 10): noteId + accidental + 12 * octave, into 2..109.
inline std::int32_t ClampedNoteId(const MusicItem& item) {
    return std::clamp(item.noteId + item.accidental + 12 * item.octave, 2, 109);
}
// MIDI note number: noteId + 10 (60 when noteId lies outside 2..109) + accidental + 12 * octave,
// into 12..119.
std::int32_t MidiNoteNumber(const MusicItem& item);

// Note-on/off, expression and program-change messages from the items of both blocks in time order
// (block 0's first at equal times), each note entered in the note table (unless it is left unfilled); the
// timeline is finished when it returns. Each chain of tied notes is joined as JoinTies joins it, as its
// head is reached, its members left in the timelines as absorbed entries. An entry without an item is
// passed over and fails the conversion.
ConvResult BuildMessages(ItemTimeline (&blocks)[2], MessageTimeline& messages, ConversionRecords& records);

// The same messages written into the records' event list and closed with its end record, the
// notes (in the empty table, unless it is left unfilled) given their records and times, the tied
// notes joined: what BuildMessages and WriteEvents make together. Written
// as they are built; a part whose note-offs wrap round the microsecond count, and so come before
// messages already written, is built again through the records' timeline.
ConvResult BuildEvents(ItemTimeline (&blocks)[2], ConversionRecords& records);

} // namespace zezi
