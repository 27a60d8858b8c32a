// The instrument catalogue (169 entries) and the tone table of the game's 39 instruments.
#pragma once

#include <cstdint>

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

inline bool IsDrumSet(int value) {
    return value == 200 || value == 201;
}
inline bool IsGameInstrument(int value) {
    return value >= 300 && value <= 338;
}
