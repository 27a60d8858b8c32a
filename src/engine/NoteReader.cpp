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

constexpr std::size_t kExactDigits = 15; // 10^15 < 2^53

} // namespace

double LengthMultiplier(std::string_view lengthText) {
    if (lengthText.size() == 1 && ClassOf(static_cast<unsigned char>(lengthText[0])) == CLASS_LENGTH)
        return kSingleMultipliers[static_cast<unsigned char>(lengthText[0])];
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

TokenText TokenTextOf(const ScoreToken& token) {
    return {token.text, strnlen(token.text, sizeof token.text), token.offset, token.blockId};
}

ConvResult ParseNote(std::uint32_t tokenNo, std::uint32_t noteSeq, const TokenText& note, MusicItem& item,
                     const InterpreterState& state) {
    // A note text is, in this order: one byte of another class (the blank before a chord's note,
    // say), accidentals, a letter with its octave marks or a rest letter, length characters,
    // dynamic marks, a tie, and terminators. These are exactly the texts whose adjacent bytes may
    // all follow each other and that hold a letter or rest letter. Each part is read by its own
    // loop, so every byte is looked at once, and each field is written as soon as it is known,
    // which keeps few values live; the kind is written last, once the whole text is a note's.
    const auto* const first = reinterpret_cast<const unsigned char*>(note.text);
    const auto* const end = first + note.length;
    const auto* p = first;
    item.blockId = static_cast<std::uint8_t>(note.blockId);
    item.tokenNo = tokenNo;
    item.noteSeq = noteSeq;

    // The note's bytes leave out the blank in front (a chord's « E» is written at its «E»).
    if (p != end && ClassOf(*p) == CLASS_OTHER) {
        const bool blank = *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
        item.sourceOffset = note.offset + blank;
        item.sourceLength = static_cast<std::uint16_t>(note.length - blank);
        ++p;
    } else {
        item.sourceOffset = note.offset;
        item.sourceLength = static_cast<std::uint16_t>(note.length);
    }

    bool explicitAccidental = false;
    int accidental = 0;
    for (; p != end && ClassOf(*p) == CLASS_ACCIDENTAL; ++p) {
        explicitAccidental = true;
        // A natural starts the accidental again from 0; only the steps behind it count.
        accidental = *p == '=' ? 0 : accidental + (*p == '^' ? 1 : -1);
    }

    if (p == end)
        return CONV_ERR_NOTE;
    const unsigned char letter = *p++;
    const bool rest = ClassOf(letter) == CLASS_REST;
    if (ClassOf(letter) == CLASS_LETTER) {
        const int slot = LetterSlot(letter);
        item.noteId = static_cast<std::int8_t>(kLetterNoteId[slot]);
        item.accidental = static_cast<std::int8_t>(
            explicitAccidental ? accidental : kKeyShifts[ShiftRow(state.keyId)][slot]);
        int octave = (letter >> 5) & 1; // lower case is one octave up
        for (; p != end && ClassOf(*p) == CLASS_OCTAVE; ++p)
            octave += *p == '\'' ? 1 : -1;
        item.octave = static_cast<std::int8_t>(octave);
    } else if (rest && !explicitAccidental) {
        item.accidental = static_cast<std::int8_t>(item.accidental + KeyAccidental(item.noteId, state.keyId));
    } else {
        return CONV_ERR_NOTE; // no letter, or a rest letter behind an accidental
    }

    const auto* const lengthStart = p;
    while (p != end && ClassOf(*p) == CLASS_LENGTH)
        ++p;
    const auto lengthCount = static_cast<std::size_t>(p - lengthStart);
    const std::string_view lengthText(reinterpret_cast<const char*>(lengthStart), lengthCount);
    if (lengthCount == 0) // the unit itself, limited exactly as any other length
        item.lengthTicks =
            static_cast<float>(std::clamp(state.unitTicks, std::uint32_t{30}, std::uint32_t{30720}));
    else
        item.lengthTicks = LimitedTicks(lengthCount == 1              ? kSingleMultipliers[*lengthStart]
                                        : lengthCount <= kExactDigits ? MultiplierOf<std::int64_t>(lengthText)
                                                                      : LengthMultiplier(lengthText),
                                        state.unitTicks);

    // A rest letter is followed by length characters only; dynamic marks and a tie may follow them.
    int dynamics = 0;
    if (!rest || lengthCount > 0) {
        for (; p != end && ClassOf(*p) == CLASS_DYNAMIC; ++p)
            dynamics += *p == '~' ? 1 : -1;
        if (p != end && ClassOf(*p) == CLASS_TIE) {
            item.tiedToNext = 1;
            ++p;
        }
    }
    item.velocity = static_cast<std::uint8_t>(std::clamp(state.velocity + 5 * dynamics, 1, 127));

    if (p != end) {
        const auto* const marksEnd = p;
        while (p != end && *p == '\0')
            ++p;
        if (p != end)
            return CONV_ERR_NOTE;
        // Terminators behind the marks move where the length is read by their number (the length's
        // place is the text's end less the marks behind it, and they are not counted among those).
        if (lengthCount > 0)
            item.lengthTicks =
                LimitedTicks(LengthMultiplier({reinterpret_cast<const char*>(lengthStart + (end - marksEnd)),
                                               lengthCount}),
                             state.unitTicks);
    }
    item.kind = rest ? ITEM_REST : ITEM_NOTE;
    return CONV_OK;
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
