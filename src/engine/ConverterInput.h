// A part's instrument and text in; the converter input every caller gives a part out.
#pragma once

#include "engine/Records.h"

#include <cstddef>
#include <string>

namespace zezi {

// Clears input and fills it as playback, the error check and zezi-cli all convert a part: the
// instrument value, two track blocks, the playable range 2-109 and at most the first 20,000
// bytes of the text. Returns the number of text bytes taken.
std::size_t FillConverterInput(PartInput& input, int instrument, const std::string& cp932Text);

} // namespace zezi
