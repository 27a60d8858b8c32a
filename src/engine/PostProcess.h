// Block post-processing and message building: interpreted items in, timed MIDI messages out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"

// Fuses chains of tied notes of one block; a missing timeline gives CONV_FAILED.
ConvResult JoinTies(ItemTimeline* items, ConversionRecords& records);
// Drum set (200) and percussion set (201): notes outside the key range become silent rests.
ConvResult CheckDrumRange(ItemTimeline& items, int instrument, ConversionRecords& records);
// Note-on/off, expression and program-change messages from the merged timeline.
ConvResult BuildMessages(const ItemTimeline& merged, MessageTimeline& messages, ConversionRecords& records);
