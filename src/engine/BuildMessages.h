// Message building: the two blocks' item timelines in, channel messages at microsecond times out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/MessageTimeline.h"

#include <cstdint>

namespace zezi {

// Pitch of a note in the noteId scale (MIDI minus 10): noteId + accidental + 12 * octave, into 2..109.
std::int32_t ClampedNoteId(const MusicItem& item);
// MIDI note number: noteId + 10 (60 when noteId lies outside 2..109) + accidental + 12 * octave,
// into 12..119.
std::int32_t MidiNoteNumber(const MusicItem& item);

// Note-on/off, expression and program-change messages from the items of both blocks in time order
// (block 0's first at equal times), each note entered in the note table; the timeline is finished
// when it returns. An entry without an item is passed over and fails the conversion.
ConvResult BuildMessages(const ItemTimeline (&blocks)[2], MessageTimeline& messages,
                         ConversionRecords& records);

} // namespace zezi
