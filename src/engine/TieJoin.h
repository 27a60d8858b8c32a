// Tie joining: a block's item timeline in, that timeline with each chain of tied notes fused out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"

#include <cstddef>

namespace zezi {

// Fuses chains of tied notes of one block; a missing timeline gives CONV_FAILED.
ConvResult JoinTies(ItemTimeline* items, ConversionRecords& records);

// The chain that the tied note of entry `head` begins, among a block's `count` entries, fused into
// that note: its members behind it go back to the pool and their entries hold a mark instead,
// an item of no kind that stands for no message. A pass that reads the entries in order and
// calls this at each tied note it meets has joined every chain as JoinTies joins them, the absorbed
// entries left in place.
void JoinChain(ItemTimeline::value_type* entries, std::size_t head, std::size_t count,
               ConversionRecords& records);

} // namespace zezi
