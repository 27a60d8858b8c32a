// Chord tokens in, note items that start together out; the time moves by the chord's length.
#include "engine/Chords.h"

#include "engine/BodyPass.h"
#include "engine/CharClass.h"

#include <cstring>

namespace zezi {

ConvResult SplitChord(const ScoreToken& chord, ScoreToken (&notes)[kMaxChordNotes], int& count) {
    ConvResult flags = CONV_OK;
    const char* text = chord.text;
    const std::size_t length = std::strlen(text);
    bool stop = false;
    bool comment = false;

    for (std::size_t pos = 0; pos < length && !stop; ++pos) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == '\0') {
            stop = true;
            continue;
        }
        if (c == '\n')
            comment = false; // the line feed itself is then read like any other byte
        else if (comment)
            continue;

        if (c == '"' || c == '(' || c == '<' || c == '[') {
            // No chord symbol, tuplet, field or nested chord inside a chord.
            flags |= CONV_ERR_CHORD;
            stop = true;
        } else if (c == '%') {
            comment = true;
        } else {
            if (count >= kMaxChordNotes)
                return flags | CONV_ERR_TOO_MANY_NOTES;
            ScoreToken& note = notes[count];
            note = kEmptyToken;
            note.kind = TOKEN_NOTE;
            note.offset = chord.offset + static_cast<std::uint32_t>(pos); // the chord's text is the block's
            note.blockId = chord.blockId;
            for (std::size_t place = 0;;) {
                const unsigned char b = static_cast<unsigned char>(text[pos]);
                if (ClassOf(b) == CLASS_REST)
                    flags |= CONV_ERR_CHORD; // a rest is not a chord note; its place stays empty
                else
                    note.text[place] = static_cast<char>(b);
                if (++place >= kTokenTextSize || pos + 1 >= length)
                    break;
                if (!ByteMayFollow(b, static_cast<unsigned char>(text[pos + 1])))
                    break;
                ++pos;
            }
            ++count;
        }
    }
    return flags;
}

ConvResult InterpretChordToken(std::uint32_t tokenNo, const ScoreToken& token, BodyPass& pass) {
    ScoreToken(&notes)[kMaxChordNotes] = pass.chordNotes;
    int count = 0;
    float chordLength = 0.0f;

    ConvResult code = SplitChord(token, notes, count);
    if (code != CONV_OK) {
        pass.records.AddTokenError(token, code, SpanMode::Plain);
    } else {
        for (int i = 0; i < count; ++i) {
            MusicItem* item = pass.records.itemPool.Acquire();
            if (item == nullptr) {
                code |= CONV_FAILED;
                continue;
            }
            ConvResult noteCode = ParseNote(tokenNo, pass.state.noteSeq, NoteTextOf(notes[i]), *item, pass.state);
            if (OutsideRange(*item, pass.lowestNote, pass.highestNote))
                noteCode |= CONV_ERR_PITCH_RANGE;
            if (noteCode == CONV_OK) {
                pass.Place(item);
                chordLength = item->lengthTicks;
            } else {
                // The chord's other notes still sound.
                pass.records.AddTokenError(token, noteCode, SpanMode::Plain);
                pass.records.itemPool.Release(item);
            }
            code |= noteCode;
        }
    }

    // A length written after the chord sets only how far the time moves; each note keeps its own.
    const float step = token.extra[0] != '\0'
                           ? LimitedTicks(LengthMultiplier(token.extra), pass.state.unitTicks)
                           : chordLength;
    AdvanceTime(pass.state, step);
    ++pass.state.noteSeq;
    return code;
}

} // namespace zezi
