// Second body pass: one block's tokens in, timed music items out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/Records.h"

#include <cstdint>

namespace zezi {

struct BodyPass;

// Fills `items` (empty on entry) from the block's tokens; errors go to records.errors.
ConvResult InterpretTrack(const TokenList& tokens, ItemTimeline& items, std::int32_t lowestNote,
                          std::int32_t highestNote, std::int16_t instrument, ConversionRecords& records);

// A note or rest token: its item at the block's current time, the time moved on by its length.
ConvResult InterpretNoteToken(std::uint32_t tokenNo, const TokenRecord& record, BodyPass& pass);

} // namespace zezi
