// One block's text in; its field, note, chord, chord-symbol and tuplet tokens out, in text order.
#include "engine/Tokenizer.h"

#include "engine/CharClass.h"

#include <cstring>
#include <limits>

namespace {

// State of one TokenizeTrack run.
struct Pass {
    const TrackText& track;
    TokenMap& tokens;
    ConversionRecords& records;
    SourceReader reader;
    std::uint32_t nextToken = 0;
    // The whole-text block (startOffset 0) has had its full-width characters reported by the
    // source scan already; this pass reports them only inside braced blocks.
    bool reportFullWidth = true;

    void FullWidthError(std::size_t pos) {
        if (reportFullWidth)
            records.AddError(static_cast<std::uint32_t>(track.startOffset + pos), 2, CONV_ERR_FULL_WIDTH);
    }

    // The group reader only flags full-width characters; without a span here a braced block
    // would hide them (and the chord notes they cut off) from the error report.
    void ChordFullWidthErrors(std::size_t from, std::size_t to) {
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

    // A cleared token from the pool (which hands its records out initialised) entered under the
    // next number; nullptr when the pool is empty.
    ScoreToken* NewToken(std::uint32_t kind) {
        ScoreToken* token = records.tokenPool.Acquire();
        if (token == nullptr)
            return nullptr;
        token->kind = kind;
        token->blockId = track.blockId;
        tokens.emplace(nextToken++, token); // numbers only grow: entered at the end
        return token;
    }
};

// Field and chord-symbol tokens: the text up to `close`, at most 64 places. A full-width
// character uses one place and leaves it NUL, so the text ends before it.
void ReadDelimited(Pass& pass, ScoreToken& token, unsigned char close) {
    SourceReader& r = pass.reader;
    r.Advance();
    token.offset = static_cast<std::uint32_t>(r.pos);
    for (std::size_t place = 0; place < kTokenTextSize; ++place) {
        if (r.AtEnd())
            return;
        if (r.IsFullWidthAt()) {
            pass.FullWidthError(r.pos);
            r.Advance();
            r.Advance();
            continue;
        }
        const unsigned char c = r.PeekAt();
        if (c == close)
            return;
        token.text[place] = static_cast<char>(c);
        r.Advance();
    }
}

void AppendText(char* dest, std::size_t& used, const char* source, std::size_t length) {
    std::memcpy(dest + used, source, length);
    used += length;
    dest[used] = '\0';
}

// Tuplet token: the digits after `(` into extra, then elements concatenated into text until n
// elements are taken or 64 characters are used. Returns the tuplet's result.
ConvResult ReadTuplet(Pass& pass, ScoreToken& token) {
    SourceReader& r = pass.reader;
    token.offset = static_cast<std::uint32_t>(r.pos);
    r.Advance();
    const std::uint32_t n = ReadDigits(token.extra, sizeof token.extra, r);

    ConvResult result = CONV_OK;
    std::size_t total = 0; // always the length of token.text
    std::uint32_t count = 0;
    while (!r.AtEnd()) {
        if (r.IsFullWidthAt()) {
            pass.FullWidthError(r.pos);
            r.Advance(); // onto the second byte; the step below passes it
        } else {
            if (r.PeekAt() == '[') {
                AppendText(token.text, total, "[", 1);
                r.Advance();
                ScoreToken chord = kEmptyToken;
                result |= ReadBracketGroup(chord, r);
                const std::size_t inner = strnlen(chord.text, kTokenTextSize);
                const std::size_t extra = strnlen(chord.extra, kTokenExtraSize);
                if (inner + extra + total + 1 > kTokenTextSize) {
                    result = CONV_ERR_TUPLET;
                } else {
                    AppendText(token.text, total, chord.text, inner);
                    AppendText(token.text, total, "]", 1);
                    AppendText(token.text, total, chord.extra, extra);
                    ++count;
                }
            } else {
                ScoreToken element = kEmptyToken;
                ReadNoteToken(element, r);
                const std::size_t length = strnlen(element.text, kTokenTextSize);
                if (total + length <= kTokenTextSize) {
                    AppendText(token.text, total, element.text, length);
                    ++count;
                }
            }
            // At least one element is taken even when there is no number.
            if (count >= n)
                return result;
        }
        r.Advance();
        if (total >= kTokenTextSize)
            break;
    }
    return result;
}

// The note characters from the reader's position into text (cleared), as ReadNoteToken does.
void ReadNoteText(char (&text)[kTokenTextSize + 1], SourceReader& reader) {
    unsigned char current = reader.PeekAt();
    if (current == '\0')
        return;
    text[0] = static_cast<char>(current);
    std::size_t stored = 1;
    for (;;) {
        const unsigned char next = reader.PeekAt(1);
        // The terminator may follow anything, but it ends the token and is not taken.
        if (next == '\0' || !ByteMayFollow(current, next))
            return;
        reader.Advance();
        if (stored == kTokenTextSize)
            return; // the position is on a byte that no longer fits; the caller passes it
        text[stored++] = static_cast<char>(next);
        current = next;
    }
}

} // namespace

void ReadNoteToken(ScoreToken& token, SourceReader& reader) {
    std::memset(token.text, 0, sizeof token.text);
    // Read through a local copy: the bytes stored into the token could alias the reader, which
    // would otherwise be reloaded for every byte.
    SourceReader local = reader;
    ReadNoteText(token.text, local);
    reader.pos = local.pos;
}

ConvResult ReadBracketGroup(ScoreToken& token, SourceReader& reader) {
    std::memset(token.text, 0, sizeof token.text);
    std::memset(token.extra, 0, sizeof token.extra);
    ConvResult result = CONV_OK;
    bool closed = false;
    for (std::size_t place = 0; place < kTokenTextSize; ++place) {
        if (reader.AtEnd())
            break;
        if (reader.IsFullWidthAt()) {
            result |= CONV_ERR_FULL_WIDTH;
            reader.Advance();
            reader.Advance();
            continue;
        }
        const unsigned char c = reader.PeekAt();
        if (c == ']') {
            closed = true;
            break;
        }
        token.text[place] = static_cast<char>(c);
        reader.Advance();
    }
    if (!closed)
        return result;
    for (std::size_t place = 0; place < kTokenExtraSize; ++place) {
        const unsigned char next = reader.PeekAt(1);
        if (ClassOf(next) != CLASS_LENGTH)
            break;
        token.extra[place] = static_cast<char>(next);
        reader.Advance();
    }
    return result;
}

std::uint32_t ReadDigits(char* buffer, std::size_t size, SourceReader& reader) {
    std::size_t stored = 0;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    while (!reader.AtEnd()) {
        const unsigned char c = reader.PeekAt();
        if (c < '0' || c > '9')
            break;
        if (buffer != nullptr && stored + 1 < size) {
            buffer[stored++] = static_cast<char>(c);
            // Saturates, so that a long run of digits can never wrap round to a small number.
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            if (value > kMax)
                value = kMax;
        }
        reader.Advance();
    }
    if (buffer != nullptr && size > 0)
        buffer[stored] = '\0';
    return static_cast<std::uint32_t>(value);
}

ConvResult TokenizeTrack(const TrackText& track, TokenMap& tokens, ConversionRecords& records) {
    Pass pass{track, tokens, records, SourceReader(track.text, strnlen(track.text, kMaxScoreText))};
    pass.reportFullWidth = track.startOffset != 0;
    SourceReader& r = pass.reader;
    ConvResult result = CONV_OK;
    bool stop = false;
    bool comment = false;

    while (!r.AtEnd() && !stop) {
        const unsigned char c = r.PeekAt();
        if (c == '\0')
            stop = true;
        if (c == '\n') {
            comment = false;
        } else if (comment) {
            r.Advance();
            continue;
        }
        if (r.IsFullWidthAt()) {
            pass.FullWidthError(r.pos);
            r.Advance();
            r.Advance();
            continue;
        }
        switch (c) {
        case '\0':
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '|':
            break;
        case '%':
            comment = true;
            break;
        default: {
            const std::uint32_t kind = c == '<'   ? TOKEN_FIELD
                                       : c == '"' ? TOKEN_CHORD_SYMBOL
                                       : c == '[' ? TOKEN_CHORD
                                       : c == '(' ? TOKEN_TUPLET
                                                  : TOKEN_NOTE;
            ScoreToken* token = pass.NewToken(kind);
            if (token == nullptr)
                return result | CONV_FAILED;
            if (kind == TOKEN_FIELD) {
                ReadDelimited(pass, *token, '>');
            } else if (kind == TOKEN_CHORD_SYMBOL) {
                ReadDelimited(pass, *token, '"');
            } else if (kind == TOKEN_CHORD) {
                r.Advance();
                token->offset = static_cast<std::uint32_t>(r.pos);
                const ConvResult group = ReadBracketGroup(*token, r);
                if ((group & CONV_ERR_FULL_WIDTH) != 0)
                    pass.ChordFullWidthErrors(token->offset, r.pos);
                result |= group;
            } else if (kind == TOKEN_TUPLET) {
                const ConvResult tuplet = ReadTuplet(pass, *token);
                if (tuplet != CONV_OK) {
                    // In the whole-text block the scan has reported the full-width characters.
                    const ConvResult code = pass.reportFullWidth ? tuplet : (tuplet & ~CONV_ERR_FULL_WIDTH);
                    const std::size_t length =
                        strnlen(token->text, kTokenTextSize) + strnlen(token->extra, kTokenExtraSize) + 1;
                    records.AddError(static_cast<std::uint32_t>(track.startOffset + token->offset),
                                     static_cast<std::uint32_t>(length), code);
                    result |= tuplet;
                }
            } else {
                token->offset = static_cast<std::uint32_t>(r.pos);
                ReadNoteToken(*token, r);
            }
            break;
        }
        }
        r.Advance();
    }
    return result;
}
