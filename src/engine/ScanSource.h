// Source scan: a part's whole text in; its track blocks and the full-width and too-many-tracks spans out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/Records.h"

#include <cstdint>

namespace zezi {

// Fills records.tracks (empty on entry) with at most maxTracks blocks (only 1 and 2 are valid)
// and sets records.textLength to the length of input.text.
ConvResult ScanSource(const PartInput& input, ConversionRecords& records, std::uint16_t maxTracks);

} // namespace zezi
