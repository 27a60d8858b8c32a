// Note tokens in, filled note and rest items out; also the key table, lengths and the block clock.
#include "engine/NoteReader.h"

#include "engine/CharClass.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zezi {

namespace {

struct KeyRow {
    const char* name;
    signed char shift[7]; // per letter C D E F G A B
};

// Indexed by keyId - 1.
constexpr KeyRow kKeys[kKeyCount] = {
    {"C#", {1, 1, 1, 1, 1, 1, 1}},        {"A#m", {1, 1, 1, 1, 1, 1, 1}},
    {"F#", {1, 1, 1, 1, 1, 1, 0}},        {"D#m", {1, 1, 1, 1, 1, 1, 0}},
    {"B", {1, 1, 0, 1, 1, 1, 0}},         {"G#m", {1, 1, 0, 1, 1, 1, 0}},
    {"E", {1, 1, 0, 1, 1, 0, 0}},         {"C#m", {1, 1, 0, 1, 1, 0, 0}},
    {"A", {1, 0, 0, 1, 1, 0, 0}},         {"F#m", {1, 0, 0, 1, 1, 0, 0}},
    {"D", {1, 0, 0, 1, 0, 0, 0}},         {"Bm", {1, 0, 0, 1, 0, 0, 0}},
    {"G", {0, 0, 0, 1, 0, 0, 0}},         {"Em", {0, 0, 0, 1, 0, 0, 0}},
    {"C", {0, 0, 0, 0, 0, 0, 0}},         {"Am", {0, 0, 0, 0, 0, 0, 0}},
    {"F", {0, 0, 0, 0, 0, 0, -1}},        {"Dm", {0, 0, 0, 0, 0, 0, -1}},
    {"Bb", {0, 0, -1, 0, 0, 0, -1}},      {"Gm", {0, 0, -1, 0, 0, 0, -1}},
    {"Eb", {0, 0, -1, 0, 0, -1, -1}},     {"Cm", {0, 0, -1, 0, 0, -1, -1}},
    {"Ab", {0, -1, -1, 0, 0, -1, -1}},    {"Fm", {0, -1, -1, 0, 0, -1, -1}},
    {"Db", {0, -1, -1, 0, -1, -1, -1}},   {"Bbm", {0, -1, -1, 0, -1, -1, -1}},
    {"Gb", {-1, -1, -1, 0, -1, -1, -1}},  {"Ebm", {-1, -1, -1, 0, -1, -1, -1}},
    {"Cb", {-1, -1, -1, -1, -1, -1, -1}}, {"Abm", {-1, -1, -1, -1, -1, -1, -1}},
};

// noteId of the upper-case letters A..G.
constexpr std::int32_t kLetterNoteId[7] = {59, 61, 50, 52, 54, 55, 57};

// Position of a letter's noteId in the C D E F G A B order, indexed by noteId - 50; -1 between them.
constexpr std::int8_t kLetterIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

constexpr int LetterIndex(std::int32_t noteId) {
    const auto place = static_cast<std::uint32_t>(noteId - 50);
    return place < std::size(kLetterIndex) ? kLetterIndex[place] : -1;
}

// The place of a letter byte (either case) in the A..G order.
constexpr int LetterSlot(unsigned char letter) {
    return (letter & 0x1F) - 1;
}

// What each key does to each letter, by keyId and the letter's place in the A..G order; row 0,
// all naturals, stands for every keyId outside the table.
constexpr std::array<std::array<std::int8_t, 7>, kKeyCount + 1> kKeyShifts = [] {
    std::array<std::array<std::int8_t, 7>, kKeyCount + 1> table{};
    for (int key = 1; key <= kKeyCount; ++key)
        for (int slot = 0; slot < 7; ++slot)
            table[key][slot] = kKeys[key - 1].shift[LetterIndex(kLetterNoteId[slot])];
    return table;
}();

// The row of kKeyShifts for a keyId.
constexpr std::uint32_t ShiftRow(std::uint32_t keyId) {
    return keyId <= kKeyCount ? keyId : 0;
}

// The order of a note text as a table of steps: at the current byte's row plus the next byte, the
// next byte's row, or kOutOfOrder when it may not follow. There is a row per byte class, one for
// the natural sign (an accidental that starts the accidental again) and a start row, after which
// any byte may come. Rows are kept as their offsets in the table.
constexpr std::uint32_t kRow = 256;
constexpr int kNaturalClass = kClassCount;
constexpr std::uint32_t kNaturalRow = kNaturalClass * kRow;
constexpr std::uint32_t kStartRow = (kClassCount + 1) * kRow;
constexpr std::uint32_t kOutOfOrder = 0xFFFF;

constexpr std::array<std::uint16_t, kStartRow + kRow> kNoteOrder = [] {
    std::array<std::uint16_t, kStartRow + kRow> table{};
    for (int current = 0; current <= kClassCount + 1; ++current)
        for (int c = 0; c < 256; ++c) {
            const int currentClass = current == kNaturalClass ? CLASS_ACCIDENTAL : current;
            const bool follows = current == kClassCount + 1 || MayFollowRule(currentClass, ClassRule(c));
            const int next = c == '=' ? kNaturalClass : ClassRule(static_cast<unsigned char>(c));
            table[current * kRow + c] = follows ? static_cast<std::uint16_t>(next * kRow) : kOutOfOrder;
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
constexpr std::uint64_t kLaneBias = 0x8080808080808080u;

constexpr std::uint64_t Lane(NoteLane lane, int value) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) << (8 * lane);
}

// The lane's value (-128..127) out of a sum.
constexpr int LaneOf(std::uint64_t sum, NoteLane lane) {
    return static_cast<int>((sum >> (8 * lane)) & 0xFF) - 128;
}

constexpr bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A blank may stand only in front of a note text, so a note text holds at most one.
constexpr int kBlankMark = 32;

constexpr std::uint64_t NoteEffect(unsigned char c) {
    if (c >= 'A' && c <= 'G')
        return Lane(kLetterLane, static_cast<int>(ITEM_NOTE) | LetterSlot(c) << 2);
    if (c >= 'a' && c <= 'g')
        return Lane(kLetterLane, static_cast<int>(ITEM_NOTE) | LetterSlot(c) << 2) + Lane(kOctaveLane, 1);
    if (IsBlank(c))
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

constexpr std::array<std::uint64_t, 256> kNoteEffects = [] {
    std::array<std::uint64_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = NoteEffect(static_cast<unsigned char>(c));
    return table;
}();

} // namespace

const char* KeyName(std::uint32_t keyId) {
    if (keyId < 1 || keyId > kKeyCount)
        return nullptr;
    return kKeys[keyId - 1].name;
}

std::uint32_t KeyIdOfName(const char* name) {
    if (name == nullptr)
        return kDefaultKeyId;
    for (int i = 0; i < kKeyCount; ++i)
        if (std::strcmp(kKeys[i].name, name) == 0)
            return static_cast<std::uint32_t>(i + 1);
    return kDefaultKeyId;
}

int KeyAccidental(std::int32_t letterNoteId, std::uint32_t keyId) {
    const int letter = LetterIndex(letterNoteId);
    if (letter < 0 || keyId < 1 || keyId > kKeyCount)
        return 0;
    return kKeys[keyId - 1].shift[letter];
}

bool ValidNoteText(const char* text) {
    if (text == nullptr || text[0] == '\0')
        return true;
    for (const char* p = text; p[1] != '\0'; ++p)
        if (!ByteMayFollow(static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1])))
            return false;
    return true;
}

namespace {

constexpr std::size_t kMaxLengthRead = 31;

// The multiplier of a length text, its digits accumulated in `Number` as value × 10 + digit. An
// integer type gives the same values as double, exactly and sooner, while no run of digits is
// longer than 15; double reads any text.
template <typename Number> constexpr double MultiplierOf(std::string_view text) {
    Number numerator = 0;
    Number denominator = 0;
    std::size_t numeratorDigits = 0;
    std::size_t denominatorDigits = 0;
    bool slash = false;
    for (const char c : text.substr(0, kMaxLengthRead)) {
        if (c == '/') {
            slash = true;
        } else if (!slash) {
            numerator = numerator * 10 + static_cast<Number>(c - '0');
            ++numeratorDigits;
        } else {
            denominator = denominator * 10 + static_cast<Number>(c - '0');
            ++denominatorDigits;
        }
    }
    const double num = numeratorDigits == 0 ? 1.0 : static_cast<double>(numerator);
    const double den = denominatorDigits == 0 ? (slash ? 2.0 : 1.0) : static_cast<double>(denominator);
    // 0/0 has no value; it is taken as a zero length, like any other zero numerator.
    if (num == 0.0)
        return 0.0;
    // Dividing by 1 or 2 is exact, as are these, which spare the common notes a division.
    if (den == 1.0)
        return num;
    if (den == 2.0)
        return num * 0.5;
    return num / den; // a zero denominator gives +inf, which the tick limit lowers
}

// The multipliers of the one-byte length texts, the most common ones, for every byte (a view that
// terminators have moved may hold any), and behind them the multiplier of no length text.
constexpr std::size_t kNoLength = 256;
constexpr std::array<double, kNoLength + 1> kSingleMultipliers = [] {
    std::array<double, kNoLength + 1> table{};
    for (int c = 0; c < 256; ++c) {
        const char text[1] = {static_cast<char>(c)};
        table[c] = MultiplierOf<std::int64_t>(std::string_view(text, 1));
    }
    table[kNoLength] = 1.0;
    return table;
}();

constexpr std::size_t kExactDigits = 15; // 10^15 < 2^53

} // namespace

double LengthMultiplier(std::string_view lengthText) {
    if (lengthText.size() == 1)
        return kSingleMultipliers[static_cast<unsigned char>(lengthText[0])];
    return lengthText.size() <= kExactDigits ? MultiplierOf<std::int64_t>(lengthText)
                                             : MultiplierOf<double>(lengthText);
}

float LimitedTicks(double multiplier, std::uint32_t unitTicks) {
    const double ticks = multiplier * static_cast<double>(unitTicks);
    // Written so that a NaN fails the first comparison and becomes the least length.
    const double atLeast = ticks > static_cast<double>(kMinTicks) ? ticks : static_cast<double>(kMinTicks);
    return static_cast<float>(atLeast < static_cast<double>(kMaxTicks) ? atLeast
                                                                       : static_cast<double>(kMaxTicks));
}

TokenText TokenTextOf(const ScoreToken& token) {
    return {token.text, strnlen(token.text, sizeof token.text), token.offset, token.blockId};
}

namespace {

// Every byte takes one step in the order table and adds its effect to the lane sums; only a byte
// out of order leaves the loop early. The steps are taken without branching on the byte, since
// the mix of note shapes differs from note to note and defeats branch prediction.
inline std::size_t ReadRun(const unsigned char* text, std::size_t length, NoteSums& sums) {
    std::uint32_t row = kStartRow;
    std::uint64_t sum = kLaneBias;
    std::uint64_t atNatural = kLaneBias; // the sums as they were at the last natural sign
    std::size_t read = 0;
    for (; read != length; ++read) {
        row = kNoteOrder[row + text[read]];
        if (row == kOutOfOrder)
            break;
        sum += kNoteEffects[text[read]];
        atNatural = row == kNaturalRow ? sum : atNatural;
    }
    sums = {sum, atNatural};
    return read;
}

// The written length of a note text in ticks, from its sums and its end.
inline float SummedTicks(std::uint64_t sum, const unsigned char* end, const InterpreterState& state) {
    // The length characters are one run, followed only by dynamic marks and a tie; they are read
    // at the text's end less those marks (terminators, not counted among them, move the place).
    const int lengthCount = LaneOf(sum, kLengthLane);
    const auto* const length = end - LaneOf(sum, kTrailingLane) - lengthCount;
    if (lengthCount > 1)
        return LimitedTicks(
            LengthMultiplier({reinterpret_cast<const char*>(length), static_cast<std::size_t>(lengthCount)}),
            state.unitTicks);
    // No length text or one byte, the common notes, from the table without a call; the byte before
    // the place is inside the text (a letter stands before it).
    const std::size_t single = lengthCount == 0 ? kNoLength : length[lengthCount - 1];
    return LimitedTicks(kSingleMultipliers[single], state.unitTicks);
}

// FillNote, kept inline for ParseNote; without the length when not `kTimed`.
template <bool kTimed>
inline ConvResult Fill(const NoteSums& sums, std::uint32_t tokenNo, std::uint32_t noteSeq,
                       const TokenText& note, MusicItem& item, const InterpreterState& state) {
    const std::uint64_t sum = sums.sum;
    const int letter = LaneOf(sum, kLetterLane);
    if ((letter & 3) == 0)
        return CONV_ERR_NOTE; // no letter or rest letter

    const int slot = (letter >> 2) & 7;
    item.kind = static_cast<std::uint8_t>(letter & 3);
    item.noteId = static_cast<std::int8_t>(kLetterNoteId[slot]); // a rest's is C's, the default
    item.octave = static_cast<std::int8_t>(LaneOf(sum, kOctaveLane));
    // A natural starts the accidental again from 0; only the steps behind it count. A note without
    // accidental marks (and every rest) takes the key's.
    item.accidental = static_cast<std::int8_t>(
        LaneOf(sum, kMarkLane) != 0 ? LaneOf(sum, kAccidentalLane) - LaneOf(sums.atNatural, kAccidentalLane)
                                    : kKeyShifts[ShiftRow(state.keyId)][slot]);
    item.tiedToNext = LaneOf(sum, kTieLane) != 0 ? 1 : 0;
    // The note's bytes leave out the blank in front (a chord's « E» is written at its «E»); only the
    // first byte of a note text may be one.
    const int blank = (letter & kBlankMark) != 0;
    item.sourceOffset = note.offset + static_cast<std::uint32_t>(blank);
    item.sourceLength = static_cast<std::uint16_t>(note.length - blank);

    if constexpr (kTimed)
        item.lengthTicks =
            SummedTicks(sum, reinterpret_cast<const unsigned char*>(note.text) + note.length, state);
    item.velocity =
        static_cast<std::uint8_t>(std::clamp(state.velocity + 5 * LaneOf(sum, kDynamicLane), 1, 127));
    item.blockId = static_cast<std::uint8_t>(note.blockId);
    item.tokenNo = tokenNo;
    item.noteSeq = noteSeq;
    return CONV_OK;
}

} // namespace

std::size_t ReadNoteRun(const char* text, std::size_t length, NoteSums& sums) {
    return ReadRun(reinterpret_cast<const unsigned char*>(text), length, sums);
}

bool HoldsRest(const NoteSums& sums) {
    return (LaneOf(sums.sum, kLetterLane) & 3) == ITEM_REST;
}

ConvResult ParseNote(std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note, MusicItem& item,
                     const InterpreterState& state) {
    NoteSums sums;
    if (ReadRun(reinterpret_cast<const unsigned char*>(note.text), note.length, sums) != note.length)
        return CONV_ERR_NOTE;
    return Fill<true>(sums, tokenNo, noteSeq, note, item, state);
}

ConvResult FillNote(const NoteSums& sums, std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note,
                    MusicItem& item, const InterpreterState& state) {
    return Fill<true>(sums, tokenNo, noteSeq, note, item, state);
}

ConvResult FillUntimedNote(const NoteSums& sums, std::uint32_t tokenNo, std::uint32_t noteSeq,
                           const TokenText& note, MusicItem& item, const InterpreterState& state) {
    return Fill<false>(sums, tokenNo, noteSeq, note, item, state);
}

float WrittenTicks(const NoteSums& sums, const TokenText& note, const InterpreterState& state) {
    return SummedTicks(sums.sum, reinterpret_cast<const unsigned char*>(note.text) + note.length, state);
}

int LimitedPitch(const MusicItem& item) {
    const long long pitch = static_cast<long long>(item.noteId) + item.accidental + 12LL * item.octave;
    return static_cast<int>(std::clamp<long long>(pitch, kLowestPitch, kHighestPitch));
}

bool OutsideRange(const MusicItem& item, std::int32_t lowestNote, std::int32_t highestNote) {
    if (item.kind != ITEM_NOTE)
        return false;
    const int pitch = LimitedPitch(item);
    return pitch < lowestNote || pitch > highestNote;
}

TimeStep StepOf(const InterpreterState& state, float ticks) {
    const double d = static_cast<double>(ticks) * 125000.0 / static_cast<double>(state.tempo);
    // Lengths are at most twice 30,720 ticks and tempos at least 32, so d stays far below 2^63 and
    // the integer conversion truncates it exactly (without a call to trunc).
    const auto whole = static_cast<std::int64_t>(d);
    return {static_cast<std::uint32_t>(whole), static_cast<float>(d - static_cast<double>(whole))};
}

void AdvanceTime(InterpreterState& state, float ticks) {
    AdvanceTime(state, StepOf(state, ticks));
}

} // namespace zezi
