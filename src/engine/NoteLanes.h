// A note text's bytes in; their sums in eight lanes and the note item they describe out, inline for the token
// handlers.
#pragma once

#include "engine/CharClass.h"
#include "engine/ConvResult.h"
#include "engine/NoteReader.h"
#include "engine/Records.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zezi {

// noteId of the upper-case letters A..G.
inline constexpr std::int8_t kLetterNoteId[7] = {59, 61, 50, 52, 54, 55, 57};

// The row of a keyId in the tables by key; row 0, all naturals, stands for every keyId outside
// the table.
constexpr std::uint32_t ShiftRow(std::uint32_t keyId) {
    return keyId <= kKeyCount ? keyId : 0;
}

// The order of a note text as a table of steps: at the current byte's row plus the next byte, the
// next byte's row, or the out-of-order row when it may not follow, which every byte leaves as it
// is. There is a row per byte class, one for the natural sign (an accidental that starts the
// accidental again) and a start row, after which any byte may come. Rows are kept as their offsets
// in the table.
inline constexpr std::uint32_t kNoteOrderRow = 256;
inline constexpr int kNaturalClass = kClassCount;
inline constexpr int kStartClass = kClassCount + 1;
inline constexpr int kOutOfOrderClass = kClassCount + 2;
inline constexpr std::uint32_t kNaturalRow = kNaturalClass * kNoteOrderRow;
inline constexpr std::uint32_t kStartRow = kStartClass * kNoteOrderRow;
inline constexpr std::uint32_t kOutOfOrder = kOutOfOrderClass * kNoteOrderRow;

inline constexpr std::array<std::uint16_t, kOutOfOrder + kNoteOrderRow> kNoteOrder = [] {
    std::array<std::uint16_t, kOutOfOrder + kNoteOrderRow> table{};
    for (int current = 0; current <= kOutOfOrderClass; ++current)
        for (int c = 0; c < 256; ++c) {
            const int currentClass = current == kNaturalClass ? CLASS_ACCIDENTAL : current;
            const bool follows = current == kStartClass ||
                                 (current != kOutOfOrderClass && MayFollowRule(currentClass, ClassRule(c)));
            const int next = c == '=' ? kNaturalClass : ClassRule(static_cast<unsigned char>(c));
            table[current * kNoteOrderRow + c] =
                static_cast<std::uint16_t>(follows ? next * kNoteOrderRow : kOutOfOrder);
        }
    return table;
}();

// What the bytes of a note text add up to, summed in one word of eight 8-bit lanes, each biased by
// 128: the sum of a note text of up to 127 bytes keeps every lane within 0..255, so each lane reads
// back exactly however the lanes carried into each other on the way. The letter lane holds
// ITEM_NOTE or ITEM_REST plus the letter's place in A..G times 4 (C's for a rest), and 32 for a
// blank in front.
enum NoteLane : int {
    kLetterLane = 0,
    kOctaveLane = 1,     // lower-case letters and ' up, , down
    kAccidentalLane = 2, // ^ up, _ down
    kMarkLane = 3,       // accidental marks, = included
    kDynamicLane = 4,    // ~ up, . down
    kLengthLane = 5,     // length characters
    kTrailingLane = 6,   // dynamic marks and ties
    kTieLane = 7,
};
inline constexpr std::uint64_t kLaneBias = 0x8080808080808080u;

constexpr std::uint64_t Lane(NoteLane lane, int value) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) << (8 * lane);
}

// The lane's value (-128..127) out of a sum.
constexpr int LaneOf(std::uint64_t sum, NoteLane lane) {
    return static_cast<int>((sum >> (8 * lane)) & 0xFF) - 128;
}

// The place of a letter byte (either case) in the A..G order.
constexpr int LetterSlot(unsigned char letter) {
    return (letter & 0x1F) - 1;
}

// A blank may stand only in front of a note text, so a note text holds at most one.
inline constexpr int kBlankMark = 32;

constexpr std::uint64_t NoteEffect(unsigned char c) {
    if (c >= 'A' && c <= 'G')
        return Lane(kLetterLane, static_cast<int>(ITEM_NOTE) | LetterSlot(c) << 2);
    if (c >= 'a' && c <= 'g')
        return Lane(kLetterLane, static_cast<int>(ITEM_NOTE) | LetterSlot(c) << 2) + Lane(kOctaveLane, 1);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
        return Lane(kLetterLane, kBlankMark);
    switch (ClassRule(c)) {
    case CLASS_REST:
        return Lane(kLetterLane, static_cast<int>(ITEM_REST) | LetterSlot('C') << 2);
    case CLASS_ACCIDENTAL:
        return Lane(kAccidentalLane, c == '^' ? 1 : (c == '_' ? -1 : 0)) + Lane(kMarkLane, 1);
    case CLASS_OCTAVE:
        return Lane(kOctaveLane, c == '\'' ? 1 : -1);
    case CLASS_LENGTH:
        return Lane(kLengthLane, 1);
    case CLASS_DYNAMIC:
        return Lane(kDynamicLane, c == '~' ? 1 : -1) + Lane(kTrailingLane, 1);
    case CLASS_TIE:
        return Lane(kTrailingLane, 1) + Lane(kTieLane, 1);
    default:
        return 0;
    }
}

inline constexpr std::array<std::uint64_t, 256> kNoteEffects = [] {
    std::array<std::uint64_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = NoteEffect(static_cast<unsigned char>(c));
    return table;
}();

// Reads the longest run of at most `length` bytes from the start of `text` (one byte at least,
// when there is one) in which every byte may follow the one before inside a note token, and
// sums it; returns the run's length. Every byte takes one step in the order table and adds its
// effect to the lane sums; only a byte out of order leaves the loop early. The steps are taken
// without branching on the byte, since the mix of note shapes differs from note to note and
// defeats branch prediction.
[[gnu::always_inline]] inline std::size_t ReadNoteRun(const char* note, std::size_t length, NoteSums& sums) {
    const auto* text = reinterpret_cast<const unsigned char*>(note);
    // The current row is kept as where it starts, so that a step is one look-up from it.
    const std::uint16_t* row = kNoteOrder.data() + kStartRow;
    std::uint64_t sum = kLaneBias;
    std::uint64_t atNatural = kLaneBias; // the sums as they were at the last natural sign
    std::size_t read = 0;
    for (; read != length; ++read) {
        const unsigned char c = text[read];
        const std::uint32_t next = row[c];
        if (next == kOutOfOrder)
            break;
        row = kNoteOrder.data() + next;
        sum += kNoteEffects[c];
        atNatural = next == kNaturalRow ? sum : atNatural;
    }
    sums = {sum, atNatural};
    return read;
}

// Whether every byte of a note text may follow the one before inside a note token, with the sums
// of its bytes: ReadNoteRun over the whole text, its steps taken to the end without a test.
[[gnu::always_inline]] inline bool ReadWholeNote(const char* note, std::size_t length, NoteSums& sums) {
    const auto* text = reinterpret_cast<const unsigned char*>(note);
    std::uint32_t row = kStartRow;
    std::uint64_t sum = kLaneBias;
    std::uint64_t atNatural = kLaneBias;
    for (std::size_t read = 0; read != length; ++read) {
        row = kNoteOrder[row + text[read]];
        sum += kNoteEffects[text[read]];
        atNatural = row == kNaturalRow ? sum : atNatural;
    }
    sums = {sum, atNatural};
    return row != kOutOfOrder;
}

// Whether the summed bytes hold a rest letter.
inline bool HoldsRest(const NoteSums& sums) {
    return (LaneOf(sums.sum, kLetterLane) & 3) == ITEM_REST;
}

// The multipliers of the length texts the notes mostly carry, in one table: each one-byte text at
// its byte (any byte, as a view that terminators have moved may hold any); no length text at every
// place of the row behind them, so that a byte with 256 added finds it; then the texts of two bytes
// from / up to > (the length characters and five bytes behind them, which the same reading gives a
// value), at 16 × (first - /) + (second - /).
inline constexpr std::size_t kNoLength = 256;
inline constexpr std::size_t kLengthPairs = 2 * kNoLength;
inline constexpr std::uint32_t kPairFirstByte = '/';
inline constexpr std::uint32_t kPairBytes = 16;
inline constexpr std::size_t kShortLengths = kLengthPairs + kPairBytes * kPairBytes;
extern const std::array<double, kShortLengths> kShortLengthMultipliers;

// The place in kShortLengthMultipliers of the pair of bytes given by their distances from /
// (both below kPairBytes).
constexpr std::size_t PairPlace(std::uint32_t first, std::uint32_t second) {
    return kLengthPairs + first * kPairBytes + second;
}

// The place in kShortLengthMultipliers of the two-byte length text at `text`; kNotPair when a byte
// lies outside the table.
inline constexpr std::size_t kNotPair = kShortLengths;
[[gnu::always_inline]] inline std::size_t PairPlace(const unsigned char* text) {
    const std::uint32_t first = text[0] - kPairFirstByte;
    const std::uint32_t second = text[1] - kPairFirstByte;
    return (first | second) < kPairBytes ? PairPlace(first, second) : kNotPair;
}

// The place in kShortLengthMultipliers of a note text's length text, from its sums and its end:
// the length characters are one run, followed only by dynamic marks and a tie, and are read at the
// text's end less those marks (terminators, not counted among them, move the place). kNotPair for
// a text of more bytes than a pair or a pair outside the table, which LengthMultiplier reads.
[[gnu::always_inline]] inline std::size_t ShortLengthPlace(std::uint64_t sum, const unsigned char* end) {
    const int lengthCount = LaneOf(sum, kLengthLane);
    const int back = LaneOf(sum, kTrailingLane) + lengthCount; // summed first: one widening
    const auto* const length = end - back;
    if (lengthCount > 1)
        return lengthCount == 2 ? PairPlace(length) : kNotPair;
    // No length text or one byte, the most common notes, without a branch between them: the byte
    // before the place is inside the text (a letter stands before it), and is read as no length
    // text when 256 is added to it.
    const std::uint32_t last = length[lengthCount - 1];
    return last | static_cast<std::uint32_t>(lengthCount == 0) << 8;
}

// The written length of a note text in ticks, from its sums and its end.
[[gnu::always_inline]] inline float SummedTicks(std::uint64_t sum, const unsigned char* end,
                                                double unitTicks) {
    const std::size_t place = ShortLengthPlace(sum, end);
    if (place != kNotPair)
        return LimitedTicks(kShortLengthMultipliers[place], unitTicks);
    const int lengthCount = LaneOf(sum, kLengthLane);
    const auto* const length = end - (LaneOf(sum, kTrailingLane) + lengthCount);
    return LimitedTicks(
        LengthMultiplier({reinterpret_cast<const char*>(length), static_cast<std::size_t>(lengthCount)}),
        unitTicks);
}

// The end of a note text, where its length is read from.
inline const unsigned char* NoteEnd(const TokenText& note) {
    return reinterpret_cast<const unsigned char*>(note.text) + note.length;
}

// The written length in ticks of a note text, from the sums of its bytes, at a unit.
[[gnu::always_inline]] inline float WrittenTicks(const NoteSums& sums, const TokenText& note,
                                                 double unitTicks) {
    return SummedTicks(sums.sum, NoteEnd(note), unitTicks);
}

// The pitches before the limit to the note scale (noteId + accidental + 12 × octave) whose limited
// pitch lies inside lowest..highest, as one interval from `low`: a note sounds when its pitch less
// `low` is at most `span`, taken as unsigned. Unlimited pitches stay within ±1,000.
struct SoundingRange {
    std::int32_t low = 0;
    std::uint32_t span = 0;
};

constexpr SoundingRange SoundingRangeOf(std::int32_t lowestNote, std::int32_t highestNote) {
    constexpr std::int32_t kFar = 1 << 20; // beyond any unlimited pitch
    const std::int32_t low = std::max(lowestNote, kLowestPitch);
    const std::int32_t high = std::min(highestNote, kHighestPitch);
    if (low > high)
        return {kFar, 0}; // nothing sounds
    // A limit at the end of the scale takes in every pitch beyond it, which it is limited to.
    const std::int32_t from = low == kLowestPitch ? -kFar : low;
    const std::int32_t to = high == kHighestPitch ? kFar : high;
    return {from, static_cast<std::uint32_t>(to - from)};
}

// The velocity of a note at each value of its dynamic lane's byte, for one velocity of the state.
using VelocityRow = std::array<std::uint8_t, 256>;
extern const std::array<VelocityRow, 128> kVelocityRows;

// What the byte of a note's letter lane says under one key: the item kind (0 for no letter or
// rest letter), the letter's noteId (a rest's is C's, the default), what the key does to the
// letter, and whether a blank stands in front. One look-up in place of working them out.
struct LetterOfKey {
    std::uint8_t kind = 0;
    std::int8_t noteId = 0;
    std::int8_t keyShift = 0;
    std::uint8_t blank = 0;
};
using LetterRow = std::array<LetterOfKey, 256>;
extern const std::array<LetterRow, kKeyCount + 1> kLetterRows; // by ShiftRow

// What a note is filled with besides its own bytes: the sounding range of the part's notes, the
// rows of the state's key and velocity and its unit and tempo as doubles, which a pass keeps at
// hand rather than looking them up or converting them at every note.
struct NoteContext {
    SoundingRange range;
    const LetterRow* letters = nullptr;
    const VelocityRow* velocities = nullptr;
    double unitTicks = 0.0;
    double tempo = 0.0;
};

// The context of the state (whose velocity the fields keep within 1..127, where the table ends).
inline NoteContext NoteContextOf(const InterpreterState& state, SoundingRange range) {
    return {range, &kLetterRows[ShiftRow(state.keyId)],
            &kVelocityRows[std::min<std::uint32_t>(state.velocity, 127)],
            static_cast<double>(state.unitTicks), static_cast<double>(state.tempo)};
}

// The note or rest item of a note text from the sums of its bytes, with its length in ticks: every
// field of `item` that the later stages read of a note written, and CONV_OK, or
// CONV_ERR_PITCH_RANGE for a note outside the sounding range. The text holds a letter or rest
// letter; a blank in front of it only where `kMayHaveBlank`.
template <bool kMayHaveBlank = true>
[[gnu::always_inline]] inline ConvResult
FillItemOfLength(const NoteSums& sums, float lengthTicks, std::uint32_t tokenNo, std::uint32_t noteSeq,
                 const TokenText& note, MusicItem& item, const NoteContext& context) {
    const SoundingRange& range = context.range;
    const std::uint64_t sum = sums.sum;
    const LetterOfKey& letter = (*context.letters)[sum & 0xFF]; // by the lane's byte
    const int kind = letter.kind;
    const int noteId = letter.noteId;
    const int octave = LaneOf(sum, kOctaveLane);
    // A natural starts the accidental again from 0; only the steps behind it count. A note without
    // accidental marks (and every rest) takes the key's.
    const int marked = LaneOf(sum, kAccidentalLane) - LaneOf(sums.atNatural, kAccidentalLane);
    // Chosen by a mask, not a branch: whether a note carries marks changes from note to note.
    const int unmarked = -static_cast<int>(LaneOf(sum, kMarkLane) == 0);
    const int accidental = (marked & ~unmarked) | (letter.keyShift & unmarked);
    // The note's bytes leave out the blank in front (a chord's « E» is written at its «E»); only the
    // first byte of a note text may be one.
    const int blank = kMayHaveBlank ? letter.blank : 0;

    // The key, volume, tempo and program belong to the field items alone and are left as they were.
    item.kind = static_cast<std::uint8_t>(kind);
    item.blockId = static_cast<std::uint8_t>(note.blockId);
    item.tiedToNext = LaneOf(sum, kTieLane) != 0 ? 1 : 0;
    item.tokenNo = tokenNo;
    item.noteSeq = noteSeq;
    item.sourceOffset = note.offset + static_cast<std::uint32_t>(blank);
    item.lengthTicks = lengthTicks;
    item.sourceLength = static_cast<std::uint16_t>(note.length - static_cast<std::size_t>(blank));
    item.noteId = static_cast<std::int8_t>(noteId);
    item.accidental = static_cast<std::int8_t>(accidental);
    item.octave = static_cast<std::int8_t>(octave);
    item.velocity = (*context.velocities)[(sum >> (8 * kDynamicLane)) & 0xFF]; // by the lane's byte

    const std::int32_t pitch = noteId + accidental + 12 * octave;
    const bool outside = static_cast<std::uint32_t>(pitch - range.low) > range.span && kind == ITEM_NOTE;
    return outside ? CONV_ERR_PITCH_RANGE : CONV_OK;
}

// The note or rest item of a note text from the sums of its bytes, written as FillItemOfLength
// writes it (the length only when `kTimed`; else the default, for the caller to set), and CONV_OK, or
// CONV_ERR_PITCH_RANGE for a note outside the sounding range. A text without
// a letter or rest letter gives CONV_ERR_NOTE and leaves the item as it was. A note token's text
// never starts with a blank, as a blank ends a token (!kMayHaveBlank); a chord's notes may.
template <bool kTimed, bool kMayHaveBlank = true>
[[gnu::always_inline]] inline ConvResult FillItem(const NoteSums& sums, std::uint32_t tokenNo,
                                                  std::uint32_t noteSeq, const TokenText& note,
                                                  MusicItem& item, const NoteContext& context) {
    if ((*context.letters)[sums.sum & 0xFF].kind == 0)
        return CONV_ERR_NOTE; // no letter or rest letter
    static constexpr MusicItem kDefaults{};
    const float lengthTicks = kTimed ? WrittenTicks(sums, note, context.unitTicks) : kDefaults.lengthTicks;
    return FillItemOfLength<kMayHaveBlank>(sums, lengthTicks, tokenNo, noteSeq, note, item, context);
}

} // namespace zezi
