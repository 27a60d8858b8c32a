// First body pass: one block's text in, its tokens (fields, notes, chords, chord symbols,
// tuplets) out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/SourceReader.h"

#include <cstddef>
#include <cstdint>

// Fills `tokens` (empty on entry) from the block; errors go to records.errors.
ConvResult TokenizeTrack(const TrackText& track, TokenMap& tokens, ConversionRecords& records);

// A note token from the reader's position; leaves the position on the last stored byte.
void ReadNoteToken(ScoreToken& token, SourceReader& reader);
// A chord's inner text into token.text and its length characters into token.extra, starting
// after the `[`; returns 0 or CONV_ERR_FULL_WIDTH.
ConvResult ReadBracketGroup(ScoreToken& token, SourceReader& reader);
// Consumes the decimal digits from the reader's position, stores at most size - 1 of them in
// buffer (terminated) and returns their value (0 when there are none).
std::uint32_t ReadDigits(char* buffer, std::size_t size, SourceReader& reader);
