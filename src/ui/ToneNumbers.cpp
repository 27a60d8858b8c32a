// An instrument value in; the tone numbers its game instrument may use, as the tone-number box shows, out.
#include "ui/ToneNumbers.h"

#include "engine/Instruments.h"

namespace zezi {

std::string ToneNumberText(int value) {
    std::string text;
    if (!IsGameInstrument(value))
        return text;
    const auto& row = ToneTable[value - 300];
    for (int i = 0; i < kToneColumns && row[i] != -1; ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(row[i] + 1);
    }
    return text;
}

} // namespace zezi
