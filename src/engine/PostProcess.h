// Block post-processing and message building: interpreted items in, timed MIDI messages out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"

// Pitch of a note in the noteId scale (MIDI minus 10): noteId + accidental + 12 * octave, into 2..109.
std::int32_t ClampedNoteId(const MusicItem& item);
// MIDI note number: noteId + 10 (60 when noteId lies outside 2..109) + accidental + 12 * octave,
// into 12..119.
std::int32_t MidiNoteNumber(const MusicItem& item);

// Fuses chains of tied notes of one block; a missing timeline gives CONV_FAILED.
ConvResult JoinTies(ItemTimeline* items, ConversionRecords& records);
// Drum set (200) and percussion set (201): notes outside the key range become silent rests.
ConvResult CheckDrumRange(ItemTimeline& items, int instrument, ConversionRecords& records);
// Note-on/off, expression and program-change messages from the merged timeline.
ConvResult BuildMessages(const ItemTimeline& merged, MessageTimeline& messages, ConversionRecords& records);
