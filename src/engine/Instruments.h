// The instrument catalogue (169 entries) and the tone table of the game's 39 instruments.
#pragma once

#include <cstdint>
#include <string>

namespace zezi {

struct InstrumentRow {
    int number;       // catalogue number; 0 in the end row
    const char* name; // UTF-8; empty in the end row
};

inline constexpr int kInstrumentRows = 169;
inline constexpr int kToneRows = 39;
inline constexpr int kToneColumns = 10;

extern const InstrumentRow InstrumentCatalogue[kInstrumentRows + 1]; // with the end row
// Programs from 0 per game instrument (value - 300), ended by -1 when shorter than ten.
extern const std::int32_t ToneTable[kToneRows][kToneColumns];

int InstrumentCount();
const char* InstrumentName(int index);
int InstrumentValue(int index);
// The catalogue row of an instrument value; 0 for a value the catalogue does not hold.
int IndexOfInstrumentValue(int value);
// True for the values of the catalogue's instruments: 0-127, 200, 201 and 300-338.
bool IsCatalogueValue(int value);
// The catalogue numbers as a reader is told them, "1-128, 201, 202 or 301-339": a run of three or
// more numbers as its first and last, shorter runs number by number.
std::string CatalogueNumberList();

// The two drum instruments: catalogue numbers 201 (drum set) and 202 (percussion set).
inline constexpr int kDrumSetValue = 200;
inline constexpr int kPercussionSetValue = 201;

// True for either drum instrument: both play on the drum channel with their own key ranges.
inline bool IsDrumSet(int value) {
    return value == kDrumSetValue || value == kPercussionSetValue;
}
inline bool IsGameInstrument(int value) {
    return value >= 300 && value <= 338;
}

} // namespace zezi
