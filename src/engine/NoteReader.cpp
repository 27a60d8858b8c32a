// Note tokens in, filled note and rest items out; also the key table, lengths and the block clock.
#include "engine/NoteReader.h"

#include "engine/CharClass.h"
#include "engine/NoteLanes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

// Position of a letter's noteId in the C D E F G A B order, indexed by noteId - 50; -1 between them.
constexpr std::int8_t kLetterIndex[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

constexpr int LetterIndex(std::int32_t noteId) {
    const auto place = static_cast<std::uint32_t>(noteId - 50);
    return place < std::size(kLetterIndex) ? kLetterIndex[place] : -1;
}

} // namespace

constexpr std::array<LetterRow, kKeyCount + 1> kLetterRows = [] {
    std::array<LetterRow, kKeyCount + 1> table{};
    for (int key = 0; key <= kKeyCount; ++key)
        for (int byte = 0; byte < 256; ++byte) {
            // The lane holds the kind, the letter's place in A..G times 4 and the blank mark.
            const int letter = byte - 128;
            const int slot = (letter >> 2) & 7;
            if (letter < 0 || slot >= 7)
                continue; // no sum of a note text's bytes
            LetterOfKey& entry = table[key][byte];
            entry.kind = static_cast<std::uint8_t>(letter & 3);
            entry.noteId = kLetterNoteId[slot];
            entry.keyShift = key == 0 ? 0 : kKeys[key - 1].shift[LetterIndex(kLetterNoteId[slot])];
            entry.blank = (letter & kBlankMark) != 0 ? 1 : 0;
        }
    return table;
}();

// Each `~` adds 5 to the velocity and each `.` takes 5 off, limited to 1..127.
constexpr std::array<VelocityRow, 128> kVelocityRows = [] {
    std::array<VelocityRow, 128> table{};
    for (int velocity = 0; velocity < 128; ++velocity)
        for (int lane = 0; lane < 256; ++lane)
            table[velocity][lane] =
                static_cast<std::uint8_t>(std::clamp(velocity + 5 * (lane - 128), 1, 127));
    return table;
}();

const char* KeyName(std::uint32_t keyId) {
    if (keyId < 1 || keyId > kKeyCount)
        return nullptr;
    return kKeys[keyId - 1].name;
}

namespace {

// Every key name is a letter A..G, then # or b or neither, then m or not: the keyId of each such
// name by its letter, sign and mode (0 for the names that are no key's).
constexpr int kSigns = 3; // none, #, b
constexpr int SignOf(char c) {
    return c == '#' ? 1 : (c == 'b' ? 2 : 0);
}
constexpr std::size_t NamePlace(char letter, int sign, bool minor) {
    return (static_cast<std::size_t>(letter - 'A') * kSigns + static_cast<std::size_t>(sign)) * 2 +
           (minor ? 1 : 0);
}
constexpr std::array<std::uint8_t, 7 * kSigns* 2> kKeyIdByName = [] {
    std::array<std::uint8_t, 7 * kSigns * 2> table{};
    for (int i = 0; i < kKeyCount; ++i) {
        const char* name = kKeys[i].name;
        const int sign = SignOf(name[1]);
        const char* mode = name + 1 + (sign != 0 ? 1 : 0);
        table[NamePlace(name[0], sign, mode[0] == 'm')] = static_cast<std::uint8_t>(i + 1);
    }
    return table;
}();

} // namespace

std::uint32_t KeyIdOfName(const char* name) {
    if (name == nullptr || name[0] < 'A' || name[0] > 'G')
        return kDefaultKeyId;
    const int sign = SignOf(name[1]);
    const char* mode = name + 1 + (sign != 0 ? 1 : 0);
    const bool minor = mode[0] == 'm';
    if (mode[minor ? 1 : 0] != '\0')
        return kDefaultKeyId;
    const std::uint8_t keyId = kKeyIdByName[NamePlace(name[0], sign, minor)];
    return keyId != 0 ? keyId : kDefaultKeyId;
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
    // A zero denominator gives an infinity, which the tick limit lowers; written out, as the tables
    // below are built at compile time, where a division by zero is not allowed.
    if (den == 0.0)
        return num > 0.0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    return num / den;
}

constexpr std::size_t kExactDigits = 15; // 10^15 < 2^53

// The length characters by their place in kLengthChars; kNotLength for every other byte.
constexpr char kLengthChars[] = "0123456789/";
constexpr std::size_t kLengthSymbols = sizeof kLengthChars - 1;
constexpr std::uint8_t kNotLength = 16;
constexpr std::array<std::uint8_t, 256> kLengthSymbol = [] {
    std::array<std::uint8_t, 256> table{};
    table.fill(kNotLength);
    for (std::size_t i = 0; i < kLengthSymbols; ++i)
        table[static_cast<unsigned char>(kLengthChars[i])] = static_cast<std::uint8_t>(i);
    return table;
}();

// The multipliers of the length texts of three length characters, the common longer ones, by
// their symbols at 11 × (11 × first + second) + third.
constexpr std::array<double, kLengthSymbols* kLengthSymbols* kLengthSymbols> kTripleMultipliers = [] {
    std::array<double, kLengthSymbols * kLengthSymbols * kLengthSymbols> table{};
    for (std::size_t triple = 0; triple < table.size(); ++triple) {
        const char three[3] = {kLengthChars[triple / (kLengthSymbols * kLengthSymbols)],
                               kLengthChars[triple / kLengthSymbols % kLengthSymbols],
                               kLengthChars[triple % kLengthSymbols]};
        table[triple] = MultiplierOf<std::int64_t>(std::string_view(three, 3));
    }
    return table;
}();

} // namespace

constexpr std::array<double, kShortLengths> kShortLengthMultipliers = [] {
    std::array<double, kShortLengths> table{};
    for (int c = 0; c < 256; ++c) {
        const char text[1] = {static_cast<char>(c)};
        table[c] = MultiplierOf<std::int64_t>(std::string_view(text, 1));
        table[kNoLength + c] = 1.0;
    }
    for (std::uint32_t first = 0; first < kPairBytes; ++first)
        for (std::uint32_t second = 0; second < kPairBytes; ++second) {
            const char two[2] = {static_cast<char>(kPairFirstByte + first),
                                 static_cast<char>(kPairFirstByte + second)};
            table[PairPlace(first, second)] = MultiplierOf<std::int64_t>(std::string_view(two, 2));
        }
    return table;
}();

double LengthMultiplier(std::string_view lengthText) {
    const std::size_t size = lengthText.size();
    const auto* text = reinterpret_cast<const unsigned char*>(lengthText.data());
    if (size == 1)
        return kShortLengthMultipliers[text[0]];
    const std::size_t pair = size == 2 ? PairPlace(text) : kNotPair;
    if (pair != kNotPair)
        return kShortLengthMultipliers[pair];
    if (size == 3) {
        const std::uint32_t first = kLengthSymbol[text[0]];
        const std::uint32_t second = kLengthSymbol[text[1]];
        const std::uint32_t third = kLengthSymbol[text[2]];
        if (((first | second | third) & kNotLength) == 0)
            return kTripleMultipliers[(first * kLengthSymbols + second) * kLengthSymbols + third];
    }
    return size <= kExactDigits ? MultiplierOf<std::int64_t>(lengthText) : MultiplierOf<double>(lengthText);
}

TokenText TokenTextOf(const ScoreToken& token) {
    return {token.text, strnlen(token.text, sizeof token.text), token.offset, token.blockId};
}

ConvResult ParseNote(std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note, MusicItem& item,
                     const InterpreterState& state) {
    NoteSums sums;
    if (!ReadWholeNote(note.text, note.length, sums))
        return CONV_ERR_NOTE;
    return FillNote(sums, tokenNo, noteSeq, note, item, state);
}

ConvResult FillNote(const NoteSums& sums, std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note,
                    MusicItem& item, const InterpreterState& state) {
    // No range: every pitch lies inside the limits of the note scale.
    return FillItem<true>(sums, tokenNo, noteSeq, note, item,
                          NoteContextOf(state, SoundingRangeOf(kLowestPitch, kHighestPitch)));
}

int LimitedPitch(const MusicItem& item) {
    const long long pitch = static_cast<long long>(item.noteId) + item.accidental + 12LL * item.octave;
    return static_cast<int>(std::clamp<long long>(pitch, kLowestPitch, kHighestPitch));
}

void AdvanceTime(InterpreterState& state, float ticks) {
    AdvanceTime(state, StepOf(state, ticks));
}

} // namespace zezi
