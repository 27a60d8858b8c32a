// Character classes of score text and the may-follow relation inside one note token.
#pragma once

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

CharClass ClassOf(unsigned char c);
// Whether a character of class `next` may directly follow one of class `current`.
bool MayFollow(int current, int next);
