// Note tokens in; timed note and rest items out (pitch, key table, octaves, lengths, dynamics, ties).
#pragma once

#include "engine/ConvResult.h"
#include "engine/Records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zezi {

// The state of one block's second pass, with the block's clock.
struct InterpreterState {
    std::uint32_t keyId = 15;      // C major
    std::uint32_t unitTicks = 480; // a quarter note
    std::uint32_t tempo = 120;     // quarter notes per minute
    std::uint16_t velocity = 100;  // 1..127
    std::int16_t instrument = -1;  // the part's instrument value, never changed

    // Time keeping of the block: microseconds from the start of the part, the fraction of a
    // microsecond carried between steps, and the next note sequence number.
    std::uint32_t time = 0;
    float accumulator = 0.0f;
    std::uint32_t noteSeq = 0;
};

inline constexpr int kKeyCount = 30;
inline constexpr std::uint32_t kDefaultKeyId = 15;
inline constexpr float kMinTicks = 30.0f;    // a 64th note
inline constexpr float kMaxTicks = 30720.0f; // sixteen whole notes
inline constexpr int kLowestPitch = 2;
inline constexpr int kHighestPitch = 109;

// The name of a key (1..30), nullptr outside the table.
const char* KeyName(std::uint32_t keyId);
// The key whose name equals `name` exactly (case included); 15 (C major) when none does.
std::uint32_t KeyIdOfName(const char* name);
// -1, 0 or +1: what the key does to the letter whose noteId is given.
int KeyAccidental(std::int32_t letterNoteId, std::uint32_t keyId);

// Whether every pair of adjacent characters may follow each other inside one note token.
bool ValidNoteText(const char* text);
// The multiple of the unit length that a length text (digits and `/`) stands for: the digits
// before the first slash are the numerator's, the others the denominator's; only the first 31
// characters count.
double LengthMultiplier(std::string_view lengthText);
// Multiple × unit in ticks, limited to 30..30720; the unit as a double, as a pass keeps it.
inline float LimitedTicks(double multiplier, double unitTicks) {
    const double ticks = multiplier * unitTicks;
    // Written so that a NaN fails the first comparison and becomes the least length.
    const double atLeast = ticks > static_cast<double>(kMinTicks) ? ticks : static_cast<double>(kMinTicks);
    return static_cast<float>(atLeast < static_cast<double>(kMaxTicks) ? atLeast
                                                                       : static_cast<double>(kMaxTicks));
}
inline float LimitedTicks(double multiplier, std::uint32_t unitTicks) {
    return LimitedTicks(multiplier, static_cast<double>(unitTicks));
}

// A token's text as a view (no zero byte inside it), its offset in the block's text and its block.
struct TokenText {
    const char* text = nullptr;
    std::size_t length = 0;
    std::uint32_t offset = 0;
    std::uint32_t blockId = 0;
};

// The text of a token record, or of a token.
inline TokenText TokenTextOf(const TokenRecord& record) {
    return {record.text, record.textLength, record.offset, record.blockId};
}
TokenText TokenTextOf(const ScoreToken& token);

// What the bytes of a note text add up to, as the note reader sums them (ReadNoteRun); exact for
// texts of up to 127 bytes (a token's text has at most 64).
struct NoteSums {
    std::uint64_t sum = 0;
    std::uint64_t atNatural = 0;
};

// Writes the fields of `item` that a note's readers read (see MusicItem) from one note text;
// returns 0 or CONV_ERR_NOTE, leaving the item as it was on an error. The token handlers read
// their notes inline (NoteLanes.h) the same way.
ConvResult ParseNote(std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note, MusicItem& item,
                     const InterpreterState& state);
// ParseNote for a note text whose bytes are in order, from the sums ReadNoteRun took over exactly
// its bytes.
ConvResult FillNote(const NoteSums& sums, std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note,
                    MusicItem& item, const InterpreterState& state);

// noteId + accidental + 12 × octave, limited to the 2..109 scale.
int LimitedPitch(const MusicItem& item);

// A length at a tempo in microseconds: whole ones and the fraction left over.
struct TimeStep {
    std::uint32_t whole = 0;
    float fraction = 0.0f;
};
// The step of `ticks` at a tempo (as a double, as a pass keeps it).
inline TimeStep StepOf(double tempo, float ticks) {
    const double d = static_cast<double>(ticks) * 125000.0 / tempo;
    // Lengths are at most twice 30,720 ticks and tempos at least 32, so d stays far below 2^63 and
    // the integer conversion truncates it exactly (without a call to trunc).
    const auto whole = static_cast<std::int64_t>(d);
    return {static_cast<std::uint32_t>(whole), static_cast<float>(d - static_cast<double>(whole))};
}
// The step of `ticks` at the state's tempo; worked out once for a length taken many times.
inline TimeStep StepOf(const InterpreterState& state, float ticks) {
    return StepOf(static_cast<double>(state.tempo), ticks);
}
// Moves the block's time on by a step, carrying fractions of a microsecond.
// The carry is added and taken off without a branch, as it comes at no fixed rhythm.
inline void AdvanceTime(InterpreterState& state, TimeStep step) {
    const float accumulated = state.accumulator + step.fraction;
    const bool carry = accumulated >= 1.0f;
    state.time += step.whole + static_cast<std::uint32_t>(carry);
    state.accumulator = accumulated - static_cast<float>(carry);
}
// Moves the block's time on by `ticks` at the state's tempo, carrying fractions of a microsecond.
void AdvanceTime(InterpreterState& state, float ticks);

} // namespace zezi
