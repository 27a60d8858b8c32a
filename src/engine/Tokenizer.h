// First body pass: one block's text in; its tokens (fields, notes, chords, chord symbols, tuplets) out.
#pragma once

#include "engine/ConvResult.h"
#include "engine/ConversionRecords.h"
#include "engine/SourceReader.h"

#include <cstddef>
#include <cstdint>

namespace zezi {

// Fills `tokens` (empty on entry) from the block; errors go to records.errors.
ConvResult TokenizeTrack(const TrackText& track, TokenList& tokens, ConversionRecords& records);

// Where a reader found a text: the bytes [start, start + length) of the reader's data.
struct TextView {
    std::size_t start = 0;
    std::size_t length = 0;
};

// A note token's text from the reader's position; leaves the position on the last byte taken, or
// on the byte behind the 64th when that byte could have followed.
TextView ReadNoteView(SourceReader& reader);
// A chord's inner text and its length characters, starting after the `[`; leaves the position on
// the `]` or the last length character. The inner text ends before the first full-width
// character, which is passed over and gives CONV_ERR_FULL_WIDTH.
struct BracketGroup {
    TextView inner;
    TextView extra;
    ConvResult result = CONV_OK;
};
BracketGroup ReadBracketView(SourceReader& reader);

// Consumes the decimal digits from the reader's position, stores at most size - 1 of them in
// buffer (terminated) and returns the value of the stored digits (0 when there are none; a value
// beyond 32 bits saturates at 0xFFFFFFFF, it never wraps).
std::uint32_t ReadDigits(char* buffer, std::size_t size, SourceReader& reader);

} // namespace zezi
