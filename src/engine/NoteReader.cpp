// Note tokens in, filled note and rest items out; also the key table, lengths and the block clock.
#include "engine/NoteReader.h"

#include "engine/CharClass.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// The per-character steps of a note text summed in one 64-bit word: octave, accidental and
// dynamic steps in 16-bit lanes (each sum stays within ±64 over a 64-character text), and the
// counts of accidental and tie marks in the top lane. An exact integer sum, so every lane can be
// read back, signs included.
constexpr std::int64_t kOctaveLane = 1;
constexpr std::int64_t kAccidentalLane = std::int64_t{1} << 16;
constexpr std::int64_t kDynamicLane = std::int64_t{1} << 32;
constexpr std::int64_t kAccidentalMark = std::int64_t{1} << 48;
constexpr std::int64_t kTieMark = std::int64_t{1} << 56;

// The summed steps, lane by lane.
struct NoteSteps {
    int octave;
    int accidental;
    int dynamics;
    int accidentalMarks;
    int tieMarks;
};

NoteSteps ReadSteps(std::int64_t sum) {
    NoteSteps steps{};
    steps.octave = static_cast<std::int16_t>(sum & 0xFFFF);
    sum = (sum - steps.octave) >> 16; // exact: the low lane is gone
    steps.accidental = static_cast<std::int16_t>(sum & 0xFFFF);
    sum = (sum - steps.accidental) >> 16;
    steps.dynamics = static_cast<std::int16_t>(sum & 0xFFFF);
    sum = (sum - steps.dynamics) >> 16;
    steps.accidentalMarks = static_cast<int>(sum & 0xFF);
    steps.tieMarks = static_cast<int>(sum >> 8);
    return steps;
}

// What a note text holds besides its steps, summed in a second word: the kind and noteId of its
// letter or rest letter (a text that passes the order check has at most one, so the sum is that
// letter's), the number of length characters and the number of dynamic marks and ties.
constexpr std::uint64_t kNoteIdLane = std::uint64_t{1} << 8;
constexpr std::uint64_t kLengthMark = std::uint64_t{1} << 16;
constexpr std::uint64_t kTrailingMark = std::uint64_t{1} << 32;

// What one character of a note text does to the note.
struct NoteCharEffect {
    std::int64_t steps =
        0; // octave (lower-case letters, ' and ,), accidental (^ _), dynamic (~ .) steps and marks
    std::uint64_t marks = 0; // letter kind and noteId, length and trailing characters
    // The character's class as one bit, and the classes that may follow it as a mask of such bits.
    std::uint16_t classBit = 0;
    std::uint16_t followers = 0;
    bool natural = false; // =: the accidental starts again from 0
};
static_assert(kClassCount <= 16, "a class mask fits 16 bits");

// The classes that may follow a character of class `current`, as a mask.
constexpr std::uint16_t FollowerMask(int current) {
    std::uint16_t mask = 0;
    for (int next = 0; next < kClassCount; ++next)
        if (MayFollowRule(current, next))
            mask = static_cast<std::uint16_t>(mask | (1u << next));
    return mask;
}

constexpr NoteCharEffect NoteCharRule(unsigned char c) {
    NoteCharEffect effect;
    effect.classBit = static_cast<std::uint16_t>(1u << ClassRule(c));
    effect.followers = FollowerMask(ClassRule(c));
    if (c >= 'A' && c <= 'G') {
        effect.marks = ITEM_NOTE + kNoteIdLane * static_cast<std::uint64_t>(kLetterNoteId[c - 'A']);
    } else if (c >= 'a' && c <= 'g') {
        effect.marks = ITEM_NOTE + kNoteIdLane * static_cast<std::uint64_t>(kLetterNoteId[c - 'a']);
        effect.steps = kOctaveLane;
    } else if (c == 'Z' || c == 'z' || c == 'X' || c == 'x') {
        effect.marks = ITEM_REST;
    } else if (c == '^' || c == '_' || c == '=') {
        effect.steps = kAccidentalMark + (c == '^' ? kAccidentalLane : (c == '_' ? -kAccidentalLane : 0));
        effect.natural = c == '=';
    } else if (c == '\'' || c == ',') {
        effect.steps = c == '\'' ? kOctaveLane : -kOctaveLane;
    } else if ((c >= '0' && c <= '9') || c == '/') {
        effect.marks = kLengthMark;
    } else if (c == '~' || c == '.') {
        effect.steps = c == '~' ? kDynamicLane : -kDynamicLane;
        effect.marks = kTrailingMark;
    } else if (c == '-') {
        effect.steps = kTieMark;
        effect.marks = kTrailingMark;
    }
    return effect;
}

constexpr std::array<NoteCharEffect, 256> kNoteCharEffects = [] {
    std::array<NoteCharEffect, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = NoteCharRule(static_cast<unsigned char>(c));
    return table;
}();

// Position of a letter's noteId in the C D E F G A B order, indexed by noteId - 50; -1 between them.
constexpr std::int8_t kLetterIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

int LetterIndex(std::int32_t noteId) {
    const auto place = static_cast<std::uint32_t>(noteId - 50);
    return place < std::size(kLetterIndex) ? kLetterIndex[place] : -1;
}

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

// The multipliers of the one-character length texts, the most common ones.
constexpr std::array<double, 256> kSingleMultipliers = [] {
    std::array<double, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const char text[1] = {static_cast<char>(c)};
        table[c] = ClassRule(static_cast<unsigned char>(c)) == CLASS_LENGTH
                       ? MultiplierOf<std::int64_t>(std::string_view(text, 1))
                       : 0.0;
    }
    return table;
}();

} // namespace

double LengthMultiplier(std::string_view lengthText) {
    if (lengthText.size() == 1 && ClassOf(static_cast<unsigned char>(lengthText[0])) == CLASS_LENGTH)
        return kSingleMultipliers[static_cast<unsigned char>(lengthText[0])];
    constexpr std::size_t kExactDigits = 15; // 10^15 < 2^53
    return lengthText.size() <= kExactDigits ? MultiplierOf<std::int64_t>(lengthText)
                                             : MultiplierOf<double>(lengthText);
}

float LimitedTicks(double multiplier, std::uint32_t unitTicks) {
    const double ticks = multiplier * static_cast<double>(unitTicks);
    if (std::isnan(ticks))
        return kMinTicks;
    return static_cast<float>(
        std::clamp(ticks, static_cast<double>(kMinTicks), static_cast<double>(kMaxTicks)));
}

namespace {

// The token's bytes without the blanks in front (a chord's « E» is written at its «E»).
void SetSourceBytes(MusicItem& item, const TokenText& note) {
    const std::size_t length = note.length;
    std::size_t blanks = 0;
    while (blanks + 1 < length && (note.text[blanks] == ' ' || note.text[blanks] == '\t' ||
                                   note.text[blanks] == '\r' || note.text[blanks] == '\n'))
        ++blanks;
    item.sourceOffset = note.offset + static_cast<std::uint32_t>(blanks);
    item.sourceLength = static_cast<std::uint16_t>(length - blanks);
}

} // namespace

TokenText TokenTextOf(const ScoreToken& token) {
    return {token.text, strnlen(token.text, sizeof token.text), token.offset, token.blockId};
}

ConvResult ParseNote(std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note, MusicItem& item,
                     const InterpreterState& state) {
    // Every character is applied through its table entry: its steps and marks are added in two
    // words, and a natural is noted by a conditional move rather than a branch, since the mix of
    // characters differs from note to note and defeats branch prediction. Each character is
    // checked against the classes its predecessor lets follow (any class may end a text); the
    // item is written only once the whole text is known to be a note text.
    std::int64_t sum = 0;
    std::int64_t sumAtNatural = 0;
    std::uint64_t marks = 0;
    bool natural = false;
    std::uint16_t allowed = 0xFFFF; // the first character may be any
    const char* p = note.text;
    const char* const end = p + note.length;
    for (; p != end; ++p) {
        const NoteCharEffect& effect = kNoteCharEffects[static_cast<unsigned char>(*p)];
        if ((allowed & effect.classBit) == 0)
            return CONV_ERR_NOTE;
        allowed = effect.followers;
        sum += effect.steps;
        marks += effect.marks;
        sumAtNatural = effect.natural ? sum : sumAtNatural;
        natural |= effect.natural;
    }
    const auto letterKind = static_cast<std::uint8_t>(marks & 0xFF);
    const std::uint32_t kind = letterKind != ITEM_NONE ? letterKind : item.kind;
    const std::int32_t noteId =
        letterKind == ITEM_NOTE ? static_cast<std::int32_t>((marks >> 8) & 0xFF) : item.noteId;
    // The length characters are one run, followed only by dynamic marks and ties: nothing else may
    // follow a length character, and no length character may follow them.
    const auto lengthCount = static_cast<std::size_t>((marks >> 16) & 0xFFFF);
    const auto trailing = static_cast<std::size_t>(marks >> 32);
    const NoteSteps steps = ReadSteps(sum);
    const int dynamics = steps.dynamics;
    const bool explicitAccidental = steps.accidentalMarks > 0;
    item.kind = kind;
    item.noteId = noteId;
    item.octave += steps.octave;
    // A natural starts the accidental again from 0; only the steps behind it count.
    item.accidental = natural ? ReadSteps(sum - sumAtNatural).accidental : item.accidental + steps.accidental;
    if (steps.tieMarks > 0)
        item.tiedToNext = 1;
    SetSourceBytes(item, note);

    if (!explicitAccidental)
        item.accidental += KeyAccidental(item.noteId, state.keyId);
    item.lengthTicks =
        LimitedTicks(lengthCount == 0 ? 1.0 : LengthMultiplier({end - trailing - lengthCount, lengthCount}),
                     state.unitTicks);
    item.velocity = static_cast<std::uint8_t>(std::clamp(state.velocity + 5 * dynamics, 1, 127));
    item.blockId = static_cast<std::uint8_t>(note.blockId);
    item.tokenNo = tokenNo;
    item.noteSeq = noteSeq;
    return item.kind == ITEM_REST || item.kind == ITEM_NOTE ? CONV_OK : CONV_ERR_NOTE;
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

void AdvanceTime(InterpreterState& state, float ticks) {
    const double d = static_cast<double>(ticks) * 125000.0 / static_cast<double>(state.tempo);
    // Lengths are at most twice 30,720 ticks and tempos at least 32, so d stays far below 2^63 and
    // the integer conversion truncates it exactly (without a call to trunc).
    const auto whole = static_cast<std::int64_t>(d);
    state.time += static_cast<std::uint32_t>(whole);
    state.accumulator += static_cast<float>(d - static_cast<double>(whole));
    if (state.accumulator >= 1.0f) {
        state.time += 1;
        state.accumulator -= 1.0f;
    }
}

} // namespace zezi
