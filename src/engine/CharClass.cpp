// A byte of score text in, its character class out; and the may-follow relation of note tokens.
#include "engine/CharClass.h"

CharClass ClassOf(unsigned char c) {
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
bool MayFollow(int current, int next) {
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
