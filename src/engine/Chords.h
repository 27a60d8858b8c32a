// Chord tokens in, up to six note tokens out (the notes of «[CEG]2» sound together).
#pragma once

#include "engine/ConvResult.h"
#include "engine/NoteReader.h"
#include "engine/Records.h"

#include <cstdint>

namespace zezi {

struct BodyPass;

inline constexpr int kMaxChordNotes = 6;

// Splits the chord's inner text into note texts in order (by the same rule as body notes), each a
// view into it, and stores their number in `count`; returns 0, CONV_ERR_CHORD,
// CONV_ERR_TOO_MANY_NOTES or both. A rest letter is no chord note: the note's text ends before it.
// Every note it stores is written whole, so `notes` need not be cleared beforehand.
ConvResult SplitChord(const TokenText& chord, TokenText (&notes)[kMaxChordNotes], int& count);
// The same, with each note's bytes summed for FillNote in the same walk.
ConvResult SplitChord(const TokenText& chord, TokenText (&notes)[kMaxChordNotes],
                      NoteSums (&sums)[kMaxChordNotes], int& count);

// A chord token: its notes at the block's current time, sounding together; the time moves on by
// the chord's length (its extra characters).
ConvResult InterpretChordToken(std::uint32_t tokenNo, const TokenRecord& record, BodyPass& pass);

} // namespace zezi
