// Tie joining: a block's item timeline in, that timeline with each chain of tied notes fused out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"

namespace zezi {

// Fuses chains of tied notes of one block; a missing timeline gives CONV_FAILED.
ConvResult JoinTies(ItemTimeline* items, ConversionRecords& records);

} // namespace zezi
