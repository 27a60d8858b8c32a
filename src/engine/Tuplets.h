// Tuplet tokens in, up to fifteen elements (notes, rests, chords) with one shared step out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/NoteReader.h"
#include "engine/Records.h"

#include <cstdint>
#include <string_view>

namespace zezi {

struct BodyPass;

inline constexpr int kMaxTupletElements = 15;
inline constexpr int kTupletSlots = 90; // 15 elements of up to 6 chord notes
inline constexpr std::uint32_t kInvalidTuplet = 255;

// One note of a tuplet, its text a view into the tuplet's; `group` is 0 for a lone element and
// 1, 2, 3 … for the notes of the first, second, third … chord, so that slots with the same nonzero
// group sound together. The last note of a chord carries the chord's length characters.
struct TupletElement {
    std::uint32_t group = 0;
    TokenText note;
    std::string_view extra;
};

// The tuplet number of a tuplet token's digits when it is 3, 5–7 or 9–15; kInvalidTuplet otherwise.
std::uint32_t TupletNumber(std::string_view digits);
// Splits the tuplet's text into the slots and sets `slotCount`; returns 0 or flags. Every slot
// below `slotCount` is written whole (and the one behind it cleared), so the slots need not be
// cleared beforehand; their views point into the tuplet's text. A quote, angle or closing bracket among the
// elements is recorded over the tuplet's text.
ConvResult SplitTuplet(const TokenRecord& tuplet, TupletElement (&slots)[kTupletSlots], std::uint32_t n,
                       int& slotCount, ConversionRecords& records);
// The tick length every element gets: n elements in the time of two, four or eight of the base
// length, which is the last chord's written length or else the last element's.
float TupletStep(const InterpreterState& state, const TupletElement& lastSlot, const MusicItem& lastItem,
                 std::uint32_t n);
// A tuplet token: its elements placed from the block's current time, each taking the shared step;
// a faulty tuplet places nothing and takes no time.
ConvResult InterpretTupletToken(std::uint32_t tokenNo, const TokenRecord& token, BodyPass& pass);

} // namespace zezi
