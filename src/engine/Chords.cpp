// Chord tokens in, note items that start together out; the time moves by the chord's length.
#include "engine/Chords.h"

#include "engine/BodyPass.h"
#include "engine/CharClass.h"
#include "engine/NoteLanes.h"

#include <algorithm>
#include <array>

namespace zezi {

namespace {

// What a byte of a chord's text is where a note may start: the start of a note (a line feed
// included, which ends a comment), the terminator, which ends the chord's text, a comment's `%`, or
// a chord symbol, tuplet, field or nested chord, none of which may stand inside a chord.
enum ChordByte : std::uint8_t { CHORD_NOTE, CHORD_END, CHORD_COMMENT, CHORD_FAULT };

inline constexpr std::array<std::uint8_t, 256> kChordBytes = [] {
    std::array<std::uint8_t, 256> table{};
    table['\0'] = CHORD_END;
    table['%'] = CHORD_COMMENT;
    for (const unsigned char c : {'"', '(', '<', '['})
        table[c] = CHORD_FAULT;
    return table;
}();

// SplitChord, inline for the chord tokens, the most common caller. One look-up tells a note's
// start from the rare bytes.
[[gnu::always_inline]] inline ConvResult SplitInto(const TokenText& chord, TokenText (&notes)[kMaxChordNotes],
                                                   NoteSums (&sums)[kMaxChordNotes], int& count) {
    int n = count; // counted in a local, which the stores into the notes cannot change
    ConvResult flags = CONV_OK;
    const char* text = chord.text;
    const std::size_t length = chord.length;

    for (std::size_t pos = 0; pos < length;) {
        const std::uint8_t kind = kChordBytes[static_cast<unsigned char>(text[pos])];
        if (kind != CHORD_NOTE) [[unlikely]] {
            if (kind == CHORD_FAULT) {
                flags |= CONV_ERR_CHORD;
                break;
            }
            if (kind == CHORD_END)
                break;
            // A comment runs to the line feed, which is then read like any other byte, or to the
            // terminator.
            while (++pos < length && text[pos] != '\n' && text[pos] != '\0') {
            }
            if (pos == length || text[pos] == '\0')
                break;
        }
        if (n >= kMaxChordNotes) {
            count = n;
            return flags | CONV_ERR_TOO_MANY_NOTES;
        }
        TokenText& note = notes[n];
        note.text = text + pos;
        note.offset = chord.offset + static_cast<std::uint32_t>(pos); // the chord's text is the block's
        note.blockId = chord.blockId;
        // The note is read and summed in one walk: its bytes run while each may follow the one
        // before, up to a token's length.
        const std::size_t run = ReadNoteRun(note.text, std::min(length - pos, kTokenTextSize), sums[n]);
        note.length = run;
        if (HoldsRest(sums[n])) {
            // A rest is not a chord note; the note's text ends before the rest letter, which
            // only the first byte of a run or the one behind it can be.
            flags |= CONV_ERR_CHORD;
            note.length = ClassOf(static_cast<unsigned char>(note.text[0])) == CLASS_REST ? 0 : 1;
        }
        pos += run;
        ++n;
    }
    count = n;
    return flags;
}

} // namespace

ConvResult SplitChord(const TokenText& chord, TokenText (&notes)[kMaxChordNotes],
                      NoteSums (&sums)[kMaxChordNotes], int& count) {
    return SplitInto(chord, notes, sums, count);
}

ConvResult SplitChord(const TokenText& chord, TokenText (&notes)[kMaxChordNotes], int& count) {
    NoteSums sums[kMaxChordNotes];
    return SplitChord(chord, notes, sums, count);
}

ConvResult InterpretChordToken(std::uint32_t tokenNo, const TokenRecord& record, BodyPass& pass) {
    TokenText(&notes)[kMaxChordNotes] = pass.chordNotes;
    NoteSums(&sums)[kMaxChordNotes] = pass.chordSums;
    int count = 0;
    float chordLength = 0.0f;

    ConvResult code = SplitInto(TokenTextOf(record), notes, sums, count);
    if (code != CONV_OK) {
        pass.ReportTokenError(record, code);
    } else {
        for (int i = 0; i < count; ++i) {
            // Written whole by the fill, or initialised again when it is released.
            MusicItem* item = pass.records.itemPool.AcquireUnfilled();
            if (item == nullptr) {
                code |= CONV_FAILED;
                continue;
            }
            const ConvResult noteCode =
                FillItem<true>(sums[i], tokenNo, pass.state.noteSeq, notes[i], *item, pass.context);
            if (noteCode == CONV_OK) {
                pass.Place(item);
                chordLength = item->lengthTicks;
            } else {
                // The chord's other notes still sound.
                pass.ReportTokenError(record, noteCode);
                pass.records.itemPool.Release(item);
            }
            code |= noteCode;
        }
    }

    // A length written after the chord sets only how far the time moves; each note keeps its own.
    const float step =
        record.extraLength > 0
            ? LimitedTicks(LengthMultiplier({record.extra, record.extraLength}), pass.context.unitTicks)
            : chordLength;
    AdvanceTime(pass.state, StepOf(pass.context.tempo, step));
    ++pass.state.noteSeq;
    return code;
}

} // namespace zezi
