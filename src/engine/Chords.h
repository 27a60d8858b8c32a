// Chord tokens in, up to six note tokens out (the notes of «[CEG]2» sound together).
#pragma once

#include "engine/ConvResult.h"
#include "engine/Records.h"

#include <cstdint>

namespace zezi {

struct BodyPass;

inline constexpr int kMaxChordNotes = 6;

// Splits the chord's text into note tokens in order (by the same rule as body notes) and stores
// their number in `count`; returns 0, CONV_ERR_CHORD, CONV_ERR_TOO_MANY_NOTES or both. Every note
// it stores is written whole, so `notes` need not be cleared beforehand.
ConvResult SplitChord(const ScoreToken& chord, ScoreToken (&notes)[kMaxChordNotes], int& count);

// A chord token: its notes at the block's current time, sounding together; the time moves on by
// the chord's length.
ConvResult InterpretChordToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass);

} // namespace zezi
