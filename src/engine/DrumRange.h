// Drum key ranges: a drum block's item timeline in, out-of-range notes turned into reported rests out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"

namespace zezi {

// Drum set (200) and percussion set (201): notes outside the key range become silent rests.
ConvResult CheckDrumRange(ItemTimeline& items, int instrument, ConversionRecords& records);

} // namespace zezi
