// Tuplet tokens in, up to fifteen elements (notes, rests, chords) with one shared step out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/Records.h"

#include <cstdint>
#include <string_view>

namespace zezi {

struct BodyPass;

inline constexpr std::uint32_t kInvalidTuplet = 255;

// The tuplet number of a tuplet token's digits when it is 3, 5–7 or 9–15; kInvalidTuplet otherwise.
std::uint32_t TupletNumber(std::string_view digits);
// A tuplet token: its elements placed from the block's current time, each taking the shared step:
// n elements in the time of two, four or eight of the last chord's written length or else the last
// element's. A faulty tuplet places nothing and takes no time. Kept out of the pass's loop (which
// the whole-program build would inline it into): its many locals crowd the note handlers'
// registers there.
[[gnu::noinline]] ConvResult InterpretTupletToken(std::uint32_t tokenNo, const TokenRecord& token,
                                                  BodyPass& pass);

} // namespace zezi
