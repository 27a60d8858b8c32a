// A part's instrument and text in; the converter input every caller gives a part out.
#include "engine/ConverterInput.h"

namespace zezi {

std::size_t FillConverterInput(PartInput& input, int instrument, const std::string& cp932Text) {
    input.Clear();
    input.instrument = static_cast<std::int16_t>(instrument);
    input.maxTracks = 2;
    input.lowestNote = 2;
    input.highestNote = 109;
    return CopyScoreText(input, cp932Text.c_str());
}

} // namespace zezi
