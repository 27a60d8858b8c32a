// Message building: the merged item timeline in, channel messages at microsecond times out.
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

// Note-on/off, expression and program-change messages from the merged timeline, each note entered
// in the note table; the timeline is finished when it returns.
ConvResult BuildMessages(const ItemTimeline& merged, MessageTimeline& messages, ConversionRecords& records);

} // namespace zezi
