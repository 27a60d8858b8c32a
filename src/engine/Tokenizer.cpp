// One block's text in; its field, note, chord, chord-symbol and tuplet tokens out, in text order.
#include "engine/Tokenizer.h"

#include "engine/ByteWords.h"
#include "engine/CharClass.h"
#include "engine/NoteLanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace zezi {

namespace {

// What a byte starts where a token may start: a token of that kind (a TOKEN_ value), nothing
// (white space, bar lines), a comment, a full-width character when a trail byte follows, or the
// end of the text (the terminator).
constexpr std::uint8_t START_BLANK = TOKEN_NONE;
constexpr std::uint8_t START_COMMENT = 6;
constexpr std::uint8_t START_LEAD = 7;
constexpr std::uint8_t START_END = 8;

constexpr std::array<std::uint8_t, 256> kStartTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = IsCp932LeadByte(static_cast<unsigned char>(c)) ? START_LEAD : std::uint8_t{TOKEN_NOTE};
    for (const unsigned char c : {'\t', '\n', '\r', ' ', '|'})
        table[c] = START_BLANK;
    table['\0'] = START_END;
    table['%'] = START_COMMENT;
    table['<'] = std::uint8_t{TOKEN_FIELD};
    table['"'] = std::uint8_t{TOKEN_CHORD_SYMBOL};
    table['['] = std::uint8_t{TOKEN_CHORD};
    table['('] = std::uint8_t{TOKEN_TUPLET};
    return table;
}();

// What a note token's reading adds up over the bytes it takes: nothing, or the lane sums of the
// note reader (NoteLanes.h), which spare the interpreter a second reading of the note.
struct NoSums {
    void Add(unsigned char) {}
};

struct LaneSums {
    std::uint64_t sum = kLaneBias;

    [[gnu::always_inline]] void Add(unsigned char c) { sum += kNoteEffects[c]; }
    // Whether the sum reads as FillItem reads it with no natural: true unless the note holds two
    // accidental marks or more. With at most one, the accidental steps behind a natural (the only
    // mark) are none, so only those notes need the interpreter's own reading, which tracks the
    // last natural byte by byte; they are rare, and the loop here spares that test on every byte.
    bool NeedsNoNaturals() const { return LaneOf(sum, kMarkLane) < 2; }
};

// The bytes that stop a run of a tuplet's notes: a chord's `[`, a byte with its top bit set (which
// every lead byte has) and the bytes the interpreter reads as no note's start (a comment's `%`, a
// quote, an angle and a closing bracket). None of them continues a note.
constexpr bool StopsNoteRunRule(unsigned char c) {
    return c == '[' || c >= 0x80 || c == '%' || c == '"' || c == '<' || c == ']';
}

// The rule as a table, asked at every tuplet.
inline constexpr std::array<bool, 256> kNoteRunStops = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = StopsNoteRunRule(static_cast<unsigned char>(c));
    return table;
}();

// The may-follow relation by pairs of bytes: at the byte `current` plus 256 times the byte `next`,
// 0 when `next` continues a note token behind `current` (it may follow, and it is not the
// terminator), else 1 (a note ends on `current`), plus kRunStop when `next` also stops a run of a
// tuplet's notes (StopsNoteRunRule). Each
// pair of neighbours answers on its own, so the bytes of a note need not be read one after
// another. Built over plain arrays, in few enough steps for every compiler's limit on a constant
// evaluation.
inline constexpr std::uint32_t kRunStop = 64;

struct PairTable {
    std::uint8_t steps[256 * 256];
};

constexpr PairTable kPairSteps = [] {
    std::uint8_t classOf[256] = {};
    for (int c = 0; c < 256; ++c)
        classOf[c] = static_cast<std::uint8_t>(kClassTable[c]);
    bool continues[kClassCount][kClassCount] = {};
    for (int current = 0; current < kClassCount; ++current)
        for (int next = 0; next < CLASS_END; ++next)
            continues[current][next] = kMayFollowTable[current][next];
    PairTable table{};
    for (int pair = 0; pair < 256 * 256; ++pair) {
        const int next = pair >> 8;
        const bool stops = StopsNoteRunRule(static_cast<unsigned char>(next));
        table.steps[pair] = continues[classOf[pair & 0xFF]][classOf[next]]
                                ? 0
                                : static_cast<std::uint8_t>(1 + (stops ? kRunStop : 0));
    }
    return table;
}();

// The step of the pair of bytes at `at`, the pair read in one load where the first byte is the
// lower.
[[gnu::always_inline]] inline std::uint32_t PairStep(const unsigned char* at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t pair;
        std::memcpy(&pair, at, sizeof pair);
        return kPairSteps.steps[pair];
    }
    return kPairSteps.steps[at[0] | std::size_t{at[1]} << 8];
}

// The terminator ends a note wherever it stands, so a reading of a zero-terminated text never goes
// past it.
static_assert([] {
    for (std::size_t current = 0; current < 256; ++current)
        if (kPairSteps.steps[current] == 0)
            return false;
    return true;
}());

// Where the note token starting at `start` (not the terminator, inside the text) ends: on its
// last byte, or on the byte behind the 64th when that byte could have followed. One look-up a byte
// at the pair it starts, with no row carried from byte to byte; most notes end within the first
// four steps, which only the text's end can cut short, or nothing when the text is terminated at
// `length` (kTerminated), as the terminator ends the note. Inlined into its callers, as a call
// costs about as much as a short note. Every byte up to the end is added to `sums`.
template <bool kTerminated, typename Sums = NoSums>
[[gnu::always_inline]] inline std::size_t NoteEnd(const char* data, std::size_t length, std::size_t start,
                                                  Sums&& sums = {}) {
    const auto* text = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* note = text + start;
    sums.Add(note[0]);
    std::size_t pos = start;
    if (kTerminated || start + 4 < length) {
        if (PairStep(note) != 0)
            return start;
        sums.Add(note[1]);
        if (PairStep(note + 1) != 0)
            return start + 1;
        sums.Add(note[2]);
        if (PairStep(note + 2) != 0)
            return start + 2;
        sums.Add(note[3]);
        if (PairStep(note + 3) != 0)
            return start + 3;
        sums.Add(note[4]);
        pos = start + 4;
    }
    // The furthest the position may go: the last byte of the text, or the byte behind the 64th.
    const std::size_t last = std::min(length - 1, start + kTokenTextSize);
    while (pos < last && PairStep(text + pos) == 0)
        sums.Add(text[++pos]);
    return pos;
}

// Writes every field of a token record of the kind and block, taken unfilled from the pool, with no
// text and no extra yet (its reader fills them in). Writing each field once costs less than
// clearing the record first.
[[gnu::always_inline]] inline void FillToken(TokenRecord* token, std::uint32_t kind, std::uint8_t blockId) {
    token->text = nullptr;
    token->extra = nullptr;
    token->offset = 0;
    token->kind = static_cast<std::uint8_t>(kind);
    token->textLength = 0;
    token->extraLength = 0;
    token->blockId = blockId;
    token->summed = 0;
}

// A note token's fields, each written once: the bytes [pos, end] of a block's text, at most 64 of
// them, with their sum when `summed` (else no extra).
[[gnu::always_inline]] inline void FillNote(TokenRecord* token, std::uint8_t blockId, const char* data,
                                            std::size_t pos, std::size_t end, bool summed,
                                            std::uint64_t sum) {
    token->text = data + pos;
    if (summed)
        token->noteSum = sum;
    else
        token->extra = nullptr;
    token->offset = static_cast<std::uint32_t>(pos);
    token->kind = TOKEN_NOTE;
    token->textLength = static_cast<std::uint8_t>(std::min(end - pos + 1, kTokenTextSize));
    token->extraLength = 0;
    token->blockId = blockId;
    token->summed = summed ? 1 : 0;
}

// State of one TokenizeTrack run.
struct Pass {
    const TrackText& track;
    TokenList& tokens;
    ConversionRecords& records;
    SourceReader reader;
    // The whole-text block (startOffset 0) has had its full-width characters reported by the
    // source scan already; this pass reports them only inside braced blocks.
    bool reportFullWidth = true;

    void FullWidthError(std::size_t pos) {
        if (reportFullWidth)
            records.AddError(static_cast<std::uint32_t>(track.startOffset + pos), 2, CONV_ERR_FULL_WIDTH);
    }

    // The full-width characters in [from, to), which the readers of delimited texts only flag.
    void FullWidthErrors(std::size_t from, std::size_t to) {
        SourceReader scan(reader.data, reader.length);
        scan.pos = from;
        while (scan.pos < to && !scan.AtEnd()) {
            if (scan.IsFullWidthAt()) {
                FullWidthError(scan.pos);
                scan.Advance();
            }
            scan.Advance();
        }
    }
};

// A delimited text from `pos`: the bytes up to `close`, at most 64 places. A full-width character
// uses one place and ends the text, which the reading goes on behind. Read from plain locals.
struct DelimitedText {
    std::size_t length = 0; // of the text
    std::size_t end = 0;    // on the `close`, or behind the last place read
    bool closed = false;
    bool fullWidth = false;
};

[[gnu::always_inline]] inline DelimitedText ReadUpTo(const char* data, std::size_t length, std::size_t pos,
                                                     unsigned char close) {
    const auto* text = reinterpret_cast<const unsigned char*>(data);
    DelimitedText delimited;
    // Plain bytes first, one place each, up to the close or a byte at or above the lowest lead byte.
    // Eight at a time while eight are left in the text (where the first byte is a word's lowest):
    // the stop is the lowest byte that is the close or has its top bit set; a stop at 0x80, a plain
    // byte, is only early, as the readings below take it like any plain byte.
    const std::size_t start = pos;
    const std::size_t plainEnd = std::min(length, start + kTokenTextSize);
    if constexpr (std::endian::native == std::endian::little) {
        while (pos < plainEnd && pos + 8 <= length) {
            const std::uint64_t word = EightBytes(text + pos);
            const std::uint64_t stops = (word & kByteTops) | BytesEqual(word, close);
            if (stops != 0) {
                pos = std::min(pos + static_cast<std::size_t>(std::countr_zero(stops)) / 8, plainEnd);
                // Mostly the close itself, which ends the text here.
                if (pos < plainEnd && text[pos] == close) {
                    delimited.length = pos - start;
                    delimited.end = pos;
                    delimited.closed = true;
                    return delimited;
                }
                break;
            }
            pos = std::min(pos + 8, plainEnd);
        }
    }
    while (pos < plainEnd && text[pos] != close && text[pos] < 0x81)
        ++pos;
    delimited.length = pos - start;
    for (std::size_t place = pos - start; place < kTokenTextSize && pos < length; ++place) {
        const unsigned char c = text[pos];
        if (c == close) {
            delimited.closed = true;
            break;
        }
        if (pos + 1 < length && IsFullWidthPair(c, text[pos + 1])) {
            delimited.fullWidth = true;
            pos += 2;
            continue;
        }
        if (!delimited.fullWidth)
            ++delimited.length;
        ++pos;
    }
    delimited.end = pos;
    return delimited;
}

// Field and chord-symbol tokens: the delimited text behind the opening character.
[[gnu::always_inline]] inline void ReadDelimited(Pass& pass, TokenRecord& token, unsigned char close) {
    SourceReader& r = pass.reader;
    r.Advance();
    const DelimitedText delimited = ReadUpTo(r.data, r.length, r.pos, close);
    token.offset = static_cast<std::uint32_t>(r.pos);
    token.text = r.data + r.pos;
    token.textLength = static_cast<std::uint8_t>(delimited.length);
    if (delimited.fullWidth)
        pass.FullWidthErrors(r.pos, delimited.end);
    r.pos = delimited.end;
}

// A tuplet's text as its elements are appended. While each piece continues the bytes of the one
// before it, the text is a view into the block; the first piece from elsewhere (where the reading
// left bytes out or added a `]`) starts a copy.
class TupletText {
public:
    void Append(const char* source, std::size_t length) {
        if (length == 0)
            return;
        if (!copied_) {
            if (length_ == 0)
                view_ = source;
            if (source == view_ + length_) {
                length_ += length;
                return;
            }
            std::memcpy(buffer_, view_, length_);
            copied_ = true;
        }
        std::memcpy(buffer_ + length_, source, length);
        length_ += length;
    }
    std::size_t Length() const { return length_; }
    // The text as a view into the block, or kept in the records' store when it was assembled;
    // nullptr when the store is full.
    const char* Keep(TextStore& store, const char* block) const {
        if (!copied_)
            return length_ > 0 ? view_ : block;
        return store.Keep(buffer_, length_);
    }

private:
    char buffer_[kTokenTextSize];
    const char* view_ = nullptr;
    std::size_t length_ = 0;
    bool copied_ = false;
};

// The notes a tuplet's text starts with, read without assembling a text: `end` behind the last one
// taken, and whether they complete the tuplet.
struct TupletRun {
    std::size_t end = 0;
    std::uint32_t count = 0;
    bool complete = false;
    std::uint64_t noteEnds = 0; // of a run read by pairs, as TokenRecord keeps them; else 0
};

// ReadNoteRun where the 64 places from `first` and the byte behind them lie inside the text: one
// pair step a byte, which counts the note ends and tells a stop, with one test a byte and a bound
// test every four. As no note reading looks further back than one byte, the places end the notes
// where their neighbours say so. The bytes that stop a run never continue a note, so they stand
// at a note's start, and the run stops at the first of them (what follows is the general
// reading's, which takes a plain byte as the run would). A complete run is a text of notes alone
// that the interpreter can read by its note ends.
[[gnu::always_inline]] inline TupletRun ReadNoteRunByPairs(const unsigned char* text, std::size_t first,
                                                           std::uint32_t n) {
    const unsigned char* run = text + first;
    if (kNoteRunStops[run[0]])
        return {first, 0, false};
    // At least one note; the count of the 64 places never reaches kRunStop.
    const std::uint32_t wanted = std::min(std::max<std::uint32_t>(n, 1), kRunStop);
    std::uint32_t counted = 0;
    // The note ends as bits, the first place's the highest: each step adds its own, as a note ends
    // where it is not 0. A stop's step adds kRunStop too, taken off at the end: only the last
    // step of a complete run may be a stop.
    std::uint64_t ends = 0;
    const auto take = [&](std::uint32_t step) {
        ends = ends * 2 + step;
        return (counted += step) >= wanted;
    };
    std::size_t place = 0;
    for (; place < kTokenTextSize; place += 4) {
        if (take(PairStep(run + place)))
            break;
        if (take(PairStep(run + place + 1))) {
            place += 1;
            break;
        }
        if (take(PairStep(run + place + 2))) {
            place += 2;
            break;
        }
        if (take(PairStep(run + place + 3))) {
            place += 3;
            break;
        }
    }
    if (place + 1 < kTokenTextSize) {
        const std::uint32_t notes = counted & (kRunStop - 1);
        return {first + place + 1, notes, notes >= wanted, ends - (counted & kRunStop)};
    }
    // The 64th place reached, which no note of the run may take: the run ends behind the last note
    // end before it.
    std::size_t end = kTokenTextSize - 1;
    while (end > 0 && PairStep(run + end - 1) == 0)
        --end;
    std::uint32_t notes = 0;
    for (std::size_t at = 0; at < end; ++at)
        notes += PairStep(run + at) != 0 ? 1 : 0;
    return {first + end, notes, false};
}

// The notes in a row from `pos` (the most common elements) while together they use fewer than 64
// characters, so that they stay one view into the block. Stops before a chord, a lead byte or a
// note that would reach the 64th character, which the general reading takes; at least one note
// completes a tuplet without a number.
[[gnu::always_inline]] inline TupletRun ReadNoteRun(const unsigned char* text, std::size_t length,
                                                    std::size_t pos, std::uint32_t n) {
    if (pos + kTokenTextSize < length)
        return ReadNoteRunByPairs(text, pos, n);
    TupletRun run;
    const std::size_t first = pos;
    while (pos < length) {
        const std::uint8_t start = kStartTable[text[pos]];
        if (start == START_LEAD || start == TOKEN_CHORD)
            break;
        const std::size_t end = NoteEnd<false>(reinterpret_cast<const char*>(text), length, pos);
        if (end - first + 1 >= kTokenTextSize)
            break;
        pos = end + 1;
        if (++run.count >= n) {
            run.complete = true;
            break;
        }
    }
    run.end = pos;
    return run;
}

// The `]` a chord of a tuplet's text closes with: the block's own when it stands right behind the
// inner text, else a plain one (the chord has no `]`, or a full-width character was left out).
const char* CloseOf(const SourceReader& r, const BracketGroup& chord) {
    const std::size_t at = chord.inner.start + chord.inner.length;
    return at < r.length && r.data[at] == ']' ? r.data + at : "]";
}

// The tuplet's elements behind a run of notes that did not complete it: chords, full-width
// characters and notes up to the n elements or the 64 places. Rare, so kept out of line with the
// registers and the buffer it needs.
[[gnu::noinline]] ConvResult ReadTupletOn(Pass& pass, TokenRecord& token, TupletRun run, std::uint32_t n) {
    SourceReader& r = pass.reader;
    const auto* bytes = reinterpret_cast<const unsigned char*>(r.data);
    ConvResult result = CONV_OK;
    TupletText text;
    text.Append(r.data + r.pos, run.end - r.pos);
    std::uint32_t count = run.count;
    std::size_t pos = run.end;
    while (pos < r.length) {
        // One look-up tells a lead byte and a chord's `[` from the rest.
        const std::uint8_t start = kStartTable[bytes[pos]];
        if (start == START_LEAD && pos + 1 < r.length && IsCp932TrailByte(bytes[pos + 1])) {
            pass.FullWidthError(pos);
            ++pos; // onto the second byte; the step below passes it
        } else {
            if (start == TOKEN_CHORD) {
                text.Append(r.data + pos, 1);
                r.pos = pos + 1;
                const BracketGroup chord = ReadBracketView(r);
                pos = r.pos;
                result |= chord.result;
                if (chord.inner.length + chord.extra.length + text.Length() + 1 > kTokenTextSize) {
                    result = CONV_ERR_TUPLET;
                } else {
                    text.Append(r.data + chord.inner.start, chord.inner.length);
                    text.Append(CloseOf(r, chord), 1);
                    text.Append(r.data + chord.extra.start, chord.extra.length);
                    ++count;
                }
            } else {
                // A note starts on a byte inside the text that is not the terminator.
                const std::size_t end = NoteEnd<false>(r.data, r.length, pos);
                const std::size_t length = std::min(end - pos + 1, kTokenTextSize);
                if (text.Length() + length <= kTokenTextSize) {
                    text.Append(r.data + pos, length);
                    ++count;
                }
                pos = end;
            }
            // At least one element is taken even when there is no number.
            if (count >= n)
                break;
        }
        ++pos;
        if (text.Length() >= kTokenTextSize)
            break;
    }
    r.pos = std::min(pos, r.length);
    token.text = text.Keep(pass.records.tokenTexts, r.data + r.pos);
    if (token.text == nullptr)
        return result | CONV_FAILED;
    token.textLength = static_cast<std::uint8_t>(text.Length());
    return result;
}

// Tuplet token: the digits after `(` as extra, then elements concatenated into a text (a view into
// the block, or a copy in the records' store) until n elements are taken or 64 characters are used.
// Returns the tuplet's result.
ConvResult ReadTuplet(Pass& pass, TokenRecord& token) {
    SourceReader& r = pass.reader;
    token.offset = static_cast<std::uint32_t>(r.pos);
    r.Advance();
    token.extra = r.data + r.pos;
    // Over a plain position; the chord reader takes the reader's.
    const auto* bytes = reinterpret_cast<const unsigned char*>(r.data);
    // Mostly a single digit, read here (the byte behind a byte inside the text is inside it or
    // its terminator); longer numbers, or none, by ReadDigits.
    std::uint32_t n = 0;
    const std::uint32_t digit = bytes[r.pos] - std::uint32_t{'0'};
    if (r.pos < r.length && digit < 10 && bytes[r.pos + 1] - std::uint32_t{'0'} >= 10) {
        n = digit;
        ++r.pos;
    } else {
        char digits[kTokenExtraSize + 1];
        n = ReadDigits(digits, sizeof digits, r);
    }
    // Every digit is consumed, the first 32 are stored.
    token.extraLength = static_cast<std::uint8_t>(
        std::min<std::size_t>(static_cast<std::size_t>(r.data + r.pos - token.extra), kTokenExtraSize));

    const TupletRun run = ReadNoteRun(bytes, r.length, r.pos, n);
    if (run.complete) {
        // Notes alone make the tuplet: its text is their view into the block, and the position is
        // left on their last byte, as the reading of each element leaves it.
        token.text = r.data + r.pos;
        token.textLength = static_cast<std::uint8_t>(run.end - r.pos);
        // The note ends are kept where the digits can be found in front of the text.
        if (run.noteEnds != 0 && token.text == token.extra + token.extraLength) {
            token.noteEnds = run.noteEnds;
            token.summed = 1;
        }
        r.pos = run.end - 1;
        return CONV_OK;
    }
    return ReadTupletOn(pass, token, run, n);
}

// ReadBracketView, inline for the chord tokens.
[[gnu::always_inline]] inline BracketGroup ReadBracket(SourceReader& reader) {
    BracketGroup group;
    group.inner.start = reader.pos;
    const DelimitedText inner = ReadUpTo(reader.data, reader.length, reader.pos, ']');
    group.inner.length = inner.length;
    if (inner.fullWidth)
        group.result |= CONV_ERR_FULL_WIDTH;
    std::size_t pos = inner.end;
    if (inner.closed) {
        // The length characters behind the `]`.
        const auto* text = reinterpret_cast<const unsigned char*>(reader.data);
        group.extra.start = pos + 1;
        while (group.extra.length < kTokenExtraSize && pos + 1 < reader.length &&
               ClassOf(text[pos + 1]) == CLASS_LENGTH) {
            ++group.extra.length;
            ++pos;
        }
    }
    reader.pos = pos;
    return group;
}

// A delimited token of the kind (field, chord symbol, chord, tuplet) from `pos` into `token`, whose
// kind and number are entered. Returns the position behind what it read. One function a kind, each
// with only the registers its reading needs, kept out of the note loop, whose locals stay in
// registers.
template <std::uint32_t kKind>
[[gnu::noinline]] std::size_t ReadDelimitedToken(Pass& pass, TokenRecord& token, std::size_t pos,
                                                 ConvResult& result) {
    SourceReader& r = pass.reader;
    r.pos = pos;
    if constexpr (kKind == TOKEN_FIELD) {
        ReadDelimited(pass, token, '>');
    } else if constexpr (kKind == TOKEN_CHORD_SYMBOL) {
        ReadDelimited(pass, token, '"');
    } else if constexpr (kKind == TOKEN_CHORD) {
        r.Advance();
        token.offset = static_cast<std::uint32_t>(r.pos);
        const BracketGroup group = ReadBracket(r);
        token.text = r.data + group.inner.start;
        token.textLength = static_cast<std::uint8_t>(group.inner.length);
        token.extra = r.data + group.extra.start;
        token.extraLength = static_cast<std::uint8_t>(group.extra.length);
        if ((group.result & CONV_ERR_FULL_WIDTH) != 0)
            pass.FullWidthErrors(token.offset, r.pos);
        result |= group.result;
    } else {
        const ConvResult tuplet = ReadTuplet(pass, token);
        if (tuplet != CONV_OK) {
            // In the whole-text block the scan has reported the full-width characters.
            const ConvResult code = pass.reportFullWidth ? tuplet : (tuplet & ~CONV_ERR_FULL_WIDTH);
            const std::size_t span = std::size_t{token.textLength} + token.extraLength + 1;
            pass.records.AddError(static_cast<std::uint32_t>(pass.track.startOffset + token.offset),
                                  static_cast<std::uint32_t>(span), code);
            result |= tuplet;
        }
    }
    // The readers leave the position on the token's last byte (or at the end of the text).
    return r.pos + 1;
}

// ReadDelimitedToken of the token's kind.
[[gnu::always_inline]] inline std::size_t ReadDelimitedTokenOf(std::uint32_t kind, Pass& pass,
                                                               TokenRecord& token, std::size_t pos,
                                                               ConvResult& result) {
    switch (kind) {
    case TOKEN_FIELD:
        return ReadDelimitedToken<TOKEN_FIELD>(pass, token, pos, result);
    case TOKEN_CHORD_SYMBOL:
        return ReadDelimitedToken<TOKEN_CHORD_SYMBOL>(pass, token, pos, result);
    case TOKEN_CHORD:
        return ReadDelimitedToken<TOKEN_CHORD>(pass, token, pos, result);
    default:
        return ReadDelimitedToken<TOKEN_TUPLET>(pass, token, pos, result);
    }
}

// Where a comment from `pos` ends: on the line feed, which is read like any other byte, or at the
// end of the text.
std::size_t CommentEnd(const unsigned char* text, std::size_t length, std::size_t pos) {
    const void* feed = std::memchr(text + pos, '\n', length - pos);
    return feed != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - text)
                           : length;
}

// A record for the next token: the run's next when kFromRun (the run becomes the list at the end),
// else one from the pool entered in the list (nullptr, entered nowhere, when the pool is empty).
template <bool kFromRun, typename Pool>
[[gnu::always_inline]] inline TokenRecord* TakeRecord(Pool& pool, TokenList& tokens, TokenRecord*& next) {
    if constexpr (kFromRun) {
        return next++;
    } else {
        TokenRecord* token = pool.AcquireUnfilled();
        if (token != nullptr)
            tokens.Append(token);
        return token;
    }
}

// The last byte of a note starting with a lead byte that has no trail, at `pos`. Rare, so kept out
// of the note loop.
[[gnu::noinline]] std::size_t LoneLeadNoteEnd(const char* data, std::size_t length, std::size_t pos) {
    return NoteEnd<true>(data, length, pos);
}

// The tokens of the pass's block in order. The records come from the pool one by one, or, when
// kFromRun, straight from the run of untouched records the pool hands out first: the caller has
// seen one there for every byte of the block, and a token starts on a byte of its own, so the run
// cannot end before the block does. The records taken from the run are handed over to the pool,
// and become the block's list, at the end.
template <bool kFromRun> ConvResult ReadTokens(Pass& pass) {
    ConvResult result = CONV_OK;
    // The bytes are read straight from the block; notes, the most common tokens, and the blanks
    // between them are read here from plain locals, the delimited tokens by ReadDelimitedToken.
    const char* data = pass.reader.data;
    const auto* text = reinterpret_cast<const unsigned char*>(data);
    const std::size_t length = pass.reader.length;
    const auto blockId = static_cast<std::uint8_t>(pass.track.blockId);
    auto& pool = pass.records.tokenPool;
    TokenList& tokens = pass.tokens;
    std::size_t untouched = 0;
    TokenRecord* const run = kFromRun ? pool.Untouched(untouched) : nullptr;
    TokenRecord* next = run;
    // Every step below leaves the position inside the text or on its terminator, which ends the
    // loop: no bound test per token.
    std::size_t pos = 0;
    for (;;) {
        const std::uint32_t kind = kStartTable[text[pos]];
        if (kind == TOKEN_NOTE) {
            // A note starts on a byte inside the text that is not the terminator.
            LaneSums sums;
            const std::size_t end = NoteEnd<true>(data, length, pos, sums);
            TokenRecord* token = TakeRecord<kFromRun>(pool, tokens, next);
            if (!kFromRun && token == nullptr)
                return result | CONV_FAILED;
            // Its bytes in order, all of them summed unless the 64 places cut the note short or it
            // holds two marks or more.
            FillNote(token, blockId, data, pos, end, end - pos < kTokenTextSize && sums.NeedsNoNaturals(),
                     sums.sum);
            // A blank mostly follows a note: passed here, without the loop's tests. The byte behind
            // the note is inside the text or its terminator, which is no blank.
            pos = end + 1;
            pos += kStartTable[text[pos]] == START_BLANK ? 1 : 0;
        } else if (kind == START_BLANK) {
            // Blanks come in pairs often (a bar and a space): the second is passed here too. The
            // byte behind is inside the text or its terminator.
            pos += kStartTable[text[pos + 1]] == START_BLANK ? 2 : 1;
        } else if (kind == START_LEAD && pos + 1 < length && IsCp932TrailByte(text[pos + 1])) {
            pass.FullWidthError(pos);
            pos += 2;
        } else if (kind == START_LEAD) {
            // A lead byte without its trail is a byte like any other.
            TokenRecord* token = TakeRecord<kFromRun>(pool, tokens, next);
            if (!kFromRun && token == nullptr)
                return result | CONV_FAILED;
            const std::size_t end = LoneLeadNoteEnd(data, length, pos);
            FillNote(token, blockId, data, pos, end, false, 0);
            pos = end + 1;
        } else if (kind == START_COMMENT) {
            pos = CommentEnd(text, length, pos);
        } else if (kind == START_END) {
            break;
        } else {
            TokenRecord* token = TakeRecord<kFromRun>(pool, tokens, next);
            if (!kFromRun && token == nullptr)
                return result | CONV_FAILED;
            FillToken(token, kind, blockId);
            // A blank following is passed here too, as behind a note; the readers may leave the
            // position one behind the text's end, which is taken back to the terminator.
            pos = std::min(ReadDelimitedTokenOf(kind, pass, *token, pos, result), length);
            pos += kStartTable[text[pos]] == START_BLANK ? 1 : 0;
        }
    }
    if constexpr (kFromRun) {
        pool.TakeUntouched(static_cast<std::size_t>(next - run));
        tokens.SetRun(run, static_cast<std::size_t>(next - run));
    }
    return result;
}

} // namespace

TextView ReadNoteView(SourceReader& reader) {
    TextView view{reader.pos, 0};
    if (reader.AtEnd() || reader.data[reader.pos] == '\0')
        return view;
    reader.pos = NoteEnd<false>(reader.data, reader.length, reader.pos);
    view.length = std::min(reader.pos - view.start + 1, kTokenTextSize);
    return view;
}

BracketGroup ReadBracketView(SourceReader& reader) {
    return ReadBracket(reader);
}

std::uint32_t ReadDigits(char* buffer, std::size_t size, SourceReader& reader) {
    const std::size_t room = buffer != nullptr && size > 0 ? size - 1 : 0; // digits that are stored
    std::size_t stored = 0;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    if (!reader.AtEnd()) {
        // Over plain locals; a tuplet's number is read at every tuplet.
        const auto* text = reinterpret_cast<const unsigned char*>(reader.data);
        std::size_t pos = reader.pos;
        for (; pos < reader.length && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            if (stored < room) {
                buffer[stored++] = static_cast<char>(text[pos]);
                // Saturates, so that a long run of digits can never wrap round to a small number.
                value = std::min(value * 10 + static_cast<std::uint64_t>(text[pos] - '0'), kMax);
            }
        }
        reader.pos = pos;
    }
    if (buffer != nullptr && size > 0)
        buffer[stored] = '\0';
    return static_cast<std::uint32_t>(value);
}

// Kept a function of its own: inlined into the converter's sequence, the note loop's locals no
// longer fit the registers.
[[gnu::noinline]] ConvResult TokenizeTrack(const TrackText& track, TokenList& tokens,
                                           ConversionRecords& records) {
    // The block's text ends at its terminator, so no byte read below is zero.
    Pass pass{track, tokens, records, SourceReader(track.text, strnlen(track.text, kMaxScoreText))};
    pass.reportFullWidth = track.startOffset != 0;
    std::size_t untouched = 0;
    records.tokenPool.Untouched(untouched);
    return untouched >= pass.reader.length ? ReadTokens<true>(pass) : ReadTokens<false>(pass);
}

} // namespace zezi
