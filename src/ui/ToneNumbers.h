// An instrument value in; the tone numbers its game instrument may use, as the tone-number box shows, out.
#pragma once

#include <string>

namespace zezi {

// For a game instrument (300 to 338), the General MIDI tone numbers of its tone-table row
// (program + 1), joined by ", "; empty for every other value.
std::string ToneNumberText(int value);

} // namespace zezi
