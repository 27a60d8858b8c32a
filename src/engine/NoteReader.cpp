// Note tokens in, filled note and rest items out; also the key table, lengths and the block clock.
#include "engine/NoteReader.h"

#include "engine/CharClass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// What one character of a note text does to the note.
struct NoteCharEffect {
    std::uint32_t kind = ITEM_NONE; // ITEM_NOTE for a letter, ITEM_REST for a rest letter
    std::int32_t noteId = 0;        // a letter's pitch
    int octaveStep = 0;             // lower-case letters and ' raise, , lowers
    int accidentalStep = 0;         // ^ raises, _ lowers
    int dynamicStep = 0;            // ~ louder, . softer
    bool accidental = false;        // ^ _ =: an accidental is written
    bool natural = false;           // =: the accidental starts again from 0
    bool length = false;            // digits and /
    bool tie = false;               // -
};

constexpr NoteCharEffect NoteCharRule(unsigned char c) {
    NoteCharEffect effect;
    if (c >= 'A' && c <= 'G') {
        effect.kind = ITEM_NOTE;
        effect.noteId = kLetterNoteId[c - 'A'];
    } else if (c >= 'a' && c <= 'g') {
        effect.kind = ITEM_NOTE;
        effect.noteId = kLetterNoteId[c - 'a'];
        effect.octaveStep = 1;
    } else if (c == 'Z' || c == 'z' || c == 'X' || c == 'x') {
        effect.kind = ITEM_REST;
    } else if (c == '^' || c == '_' || c == '=') {
        effect.accidental = true;
        effect.accidentalStep = c == '^' ? 1 : (c == '_' ? -1 : 0);
        effect.natural = c == '=';
    } else if (c == '\'' || c == ',') {
        effect.octaveStep = c == '\'' ? 1 : -1;
    } else if ((c >= '0' && c <= '9') || c == '/') {
        effect.length = true;
    } else if (c == '~' || c == '.') {
        effect.dynamicStep = c == '~' ? 1 : -1;
    } else if (c == '-') {
        effect.tie = true;
    }
    return effect;
}

constexpr std::array<NoteCharEffect, 256> kNoteCharEffects = [] {
    std::array<NoteCharEffect, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = NoteCharRule(static_cast<unsigned char>(c));
    return table;
}();

// Position of a letter's noteId in the C D E F G A B order; -1 for any other value.
int LetterIndex(std::int32_t noteId) {
    switch (noteId) {
    case 50:
        return 0;
    case 52:
        return 1;
    case 54:
        return 2;
    case 55:
        return 3;
    case 57:
        return 4;
    case 59:
        return 5;
    case 61:
        return 6;
    default:
        return -1;
    }
}

// The decimal value of a digit text, accumulated digit by digit; digits only reach here.
struct DecimalText {
    double value = 0.0;
    std::size_t length = 0;
    void Append(char digit) {
        value = value * 10.0 + (digit - '0');
        ++length;
    }
};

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

double LengthMultiplier(const char* lengthText) {
    // The characters before the first slash are the numerator's, the others but slashes the
    // denominator's; each side's decimal value is accumulated as it is read. At most 31
    // characters are read.
    DecimalText numerator;
    DecimalText denominator;
    bool slash = false;
    for (std::size_t i = 0; lengthText != nullptr && i < 31 && lengthText[i] != '\0'; ++i) {
        const char c = lengthText[i];
        if (c == '/')
            slash = true;
        else if (!slash)
            numerator.Append(c);
        else
            denominator.Append(c);
    }
    const double num = numerator.length == 0 ? 1.0 : numerator.value;
    const double den = denominator.length == 0 ? (slash ? 2.0 : 1.0) : denominator.value;
    // 0/0 has no value; it is taken as a zero length, like any other zero numerator.
    if (num == 0.0)
        return 0.0;
    return num / den; // a zero denominator gives +inf, which the tick limit lowers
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
void SetSourceBytes(MusicItem& item, const ScoreToken& token, std::size_t length) {
    std::size_t blanks = 0;
    while (blanks + 1 < length && (token.text[blanks] == ' ' || token.text[blanks] == '\t' ||
                                   token.text[blanks] == '\r' || token.text[blanks] == '\n'))
        ++blanks;
    item.sourceOffset = token.offset + static_cast<std::uint32_t>(blanks);
    item.sourceLength = static_cast<std::uint16_t>(length - blanks);
}

} // namespace

ConvResult ParseNote(std::uint32_t tokenNo, std::uint32_t noteSeq, const ScoreToken& token, MusicItem& item,
                     const InterpreterState& state) {
    if (!ValidNoteText(token.text))
        return CONV_ERR_NOTE;

    int dynamics = 0;
    bool explicitAccidental = false;
    char lengthText[64]; // terminated behind the kept characters
    std::size_t lengthLen = 0;

    // Every character is applied through its table entry without a branch of its own, since the
    // mix of characters differs from note to note and defeats branch prediction. The fields are
    // worked on in locals: the bytes stored into lengthText could alias the item, which would
    // otherwise be reloaded and stored again for every character.
    std::uint32_t kind = item.kind;
    std::int32_t noteId = item.noteId;
    std::int32_t octave = item.octave;
    std::int32_t accidental = item.accidental;
    std::uint32_t tiedToNext = item.tiedToNext;
    const char* p = token.text;
    for (; *p != '\0'; ++p) {
        const NoteCharEffect& effect = kNoteCharEffects[static_cast<unsigned char>(*p)];
        kind = effect.kind != ITEM_NONE ? effect.kind : kind;
        noteId = effect.kind == ITEM_NOTE ? effect.noteId : noteId;
        octave += effect.octaveStep;
        accidental = effect.natural ? 0 : accidental + effect.accidentalStep;
        explicitAccidental = explicitAccidental || effect.accidental;
        dynamics += effect.dynamicStep;
        tiedToNext = effect.tie ? 1u : tiedToNext;
        // Stored in any case but kept only when it is a length character that still fits.
        lengthText[lengthLen] = *p;
        lengthLen += effect.length && lengthLen < sizeof lengthText - 1 ? 1 : 0;
    }
    lengthText[lengthLen] = '\0';
    item.kind = kind;
    item.noteId = noteId;
    item.octave = octave;
    item.accidental = accidental;
    item.tiedToNext = tiedToNext;
    SetSourceBytes(item, token, static_cast<std::size_t>(p - token.text));

    if (!explicitAccidental)
        item.accidental += KeyAccidental(item.noteId, state.keyId);
    item.lengthTicks = LimitedTicks(LengthMultiplier(lengthText), state.unitTicks);
    item.velocity = static_cast<std::uint16_t>(std::clamp(state.velocity + 5 * dynamics, 1, 127));
    item.blockId = token.blockId;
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
    const double whole = std::trunc(d);
    state.time += static_cast<std::uint32_t>(whole);
    state.accumulator += static_cast<float>(d - whole);
    if (state.accumulator >= 1.0f) {
        state.time += 1;
        state.accumulator -= 1.0f;
    }
}
