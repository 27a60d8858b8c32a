// Character classes of score text and the may-follow relation inside one note token.
#pragma once

#include <array>

namespace zezi {

enum CharClass : int {
    CLASS_OTHER = 0,
    CLASS_REST = 1,
    CLASS_LETTER = 2,
    CLASS_ACCIDENTAL = 3,
    CLASS_LENGTH = 4,
    CLASS_OCTAVE = 5,
    CLASS_DYNAMIC = 6,
    CLASS_TIE = 7,
    CLASS_END = 11,
};

inline constexpr int kClassCount = CLASS_END + 1;

// The class of one byte; ClassOf answers it from a table built from this rule.
constexpr CharClass ClassRule(unsigned char c) {
    switch (c) {
    case '\0':
        return CLASS_END;
    case 'Z':
    case 'z':
    case 'X':
    case 'x':
        return CLASS_REST;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'a':
    case 'b':
    case 'c':
    case 'd':
    case 'e':
    case 'f':
    case 'g':
        return CLASS_LETTER;
    case '^':
    case '_':
    case '=':
        return CLASS_ACCIDENTAL;
    case '/':
        return CLASS_LENGTH;
    case '\'':
    case ',':
        return CLASS_OCTAVE;
    case '~':
    case '.':
        return CLASS_DYNAMIC;
    case '-':
        return CLASS_TIE;
    default:
        return c >= '0' && c <= '9' ? CLASS_LENGTH : CLASS_OTHER;
    }
}

// Decided by the class of the next character: a well-formed note reads accidentals, one letter
// (or a rest letter), octave marks, length characters, dynamic marks and a tie, in that order.
// MayFollow answers it from a table built from this rule.
constexpr bool MayFollowRule(int current, int next) {
    switch (next) {
    case CLASS_END:
        return true;
    case CLASS_REST:
        return current == CLASS_OTHER;
    case CLASS_LETTER:
    case CLASS_ACCIDENTAL:
        return current == CLASS_OTHER || current == CLASS_ACCIDENTAL;
    case CLASS_LENGTH:
        return current == CLASS_REST || current == CLASS_LETTER || current == CLASS_LENGTH ||
               current == CLASS_OCTAVE;
    case CLASS_OCTAVE:
        return current == CLASS_LETTER || current == CLASS_OCTAVE;
    case CLASS_DYNAMIC:
    case CLASS_TIE:
        return current == CLASS_LETTER || current == CLASS_LENGTH || current == CLASS_OCTAVE ||
               current == CLASS_DYNAMIC;
    default:
        return false;
    }
}

// The two rules as tables, built at compile time: the readers ask them for nearly every byte.
inline constexpr std::array<CharClass, 256> kClassTable = [] {
    std::array<CharClass, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = ClassRule(static_cast<unsigned char>(c));
    return table;
}();

inline constexpr std::array<std::array<bool, kClassCount>, kClassCount> kMayFollowTable = [] {
    std::array<std::array<bool, kClassCount>, kClassCount> table{};
    for (int current = 0; current < kClassCount; ++current)
        for (int next = 0; next < kClassCount; ++next)
            table[current][next] = MayFollowRule(current, next);
    return table;
}();

constexpr CharClass ClassOf(unsigned char c) {
    return kClassTable[c];
}

// Whether the byte `next` may directly follow the byte `current` inside one note token: the
// relation above between their classes, which are always inside the table.
constexpr bool ByteMayFollow(unsigned char current, unsigned char next) {
    return kMayFollowTable[ClassOf(current)][ClassOf(next)];
}

// Whether a character of class `next` may directly follow one of class `current`.
constexpr bool MayFollow(int current, int next) {
    if (static_cast<unsigned>(current) < kClassCount && static_cast<unsigned>(next) < kClassCount)
        return kMayFollowTable[current][next];
    return MayFollowRule(current, next);
}

} // namespace zezi
